#include "settings/configuration.h"

#include "console/exit_handler.h"
#include "console/run_log.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/short_text.h"
#include "state/config_file.h"
#include "state/description_file.h"
#include "state/entry_index.h"

namespace settings {

using platform::Padded;
using platform::UpperCase;
using platform::ValueAfterEquals;
using state::SettingsRecord;

namespace {
constexpr const char* kSwitch = "/CFG=";
constexpr std::size_t kSwitchLength = 5;
constexpr std::size_t kTextCapacity = 255;
constexpr std::size_t kOutputFileCapacity = 128;

const char* const kValidationMessages[] = {
    "",
    "line \"FirsCode\" not found or value is invalid - program halted!",
    "line \"Header\" not found - program halted!",
    "line \"Unknowncode\" not found - program halted!",
    "line \"Comment\" not found or too long - program halted!",
    "line \"Date\" not found or value is invalid - program halted!",
    "line \"File\" not found - program halted!",
    "line \"Sort\" not found or value is invalid - program halted!",
    "line \"ForceDate\" not found or value is invalid - program halted!",
    "line \"Add_Real_Date\" not found or value is invalid - program halted!",
    "line \"ScanExt\" not found or value is invalid - program halted!",
    "line \"LzhExe\" not found or value is invalid - program halted!",
};

std::string RemoveBlanks(const std::string& text) {
  std::string result;
  for (char c : text)
    if (c != ' ') result += c;
  return result;
}

std::string RemoveLeadingBlanks(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The text after the first "=", or the whole line when it holds none.
std::string ValueOf(const std::string& line) {
  std::size_t equals = line.find('=');
  return equals == std::string::npos ? line : line.substr(equals + 1);
}

char FirstCharacter(const std::string& text) { return text.empty() ? 0 : text[0]; }

bool BeginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool IsYesNo(char c) { return c == 'Y' || c == 'N'; }

// An optional sign, then decimal digits or "$" and hexadecimal digits.
bool ParseWholeNumber(const std::string& text, long& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= text.size()) return false;
  long result = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return false;
    result = result * base + digit;
    if (result > 0xFFFFFFFL) return false;  // far beyond any byte value
  }
  value = negative ? -result : result;
  return true;
}

bool NamesAWorkFile(const std::string& name) {
  return platform::NamesWorkFile(name, state::LineStoreName) ||
         platform::NamesWorkFile(name, state::DescriptionFileName);
}
}  // namespace

void ApplyConfigurationLine(std::string line, SettingsRecord& s) {
  auto takes = [&line](const char* key) {
    return !line.empty() && line[0] != ';' && UpperCase(line).find(key) != std::string::npos;
  };

  if (takes("FIRSTCODE")) {
    line = RemoveBlanks(ValueAfterEquals(line));
    long value = 0;
    s.FirstCode = ParseWholeNumber(line, value) && value >= 0 && value <= 255
                      ? static_cast<uint8_t>(value)
                      : 0;
  }
  if (takes("HEADER")) {
    s.Header = (Padded(RemoveLeadingBlanks(ValueOf(line)), s.FirstCode + 1) + ".").substr(0, kTextCapacity);
    line.clear();
  }
  if (takes("UNKNOWNCODE")) {
    s.UnknownCode = Padded(RemoveLeadingBlanks(ValueOf(line)), 3).substr(0, 3);
    line.clear();
  }
  if (takes("COMMENT")) {
    s.Comment = Padded("  " + RemoveLeadingBlanks(ValueOf(line)), s.FirstCode - 32L).substr(0, kTextCapacity);
    line.clear();
  }
  if (takes("DATE") && !BeginsWith(UpperCase(line), "FORCE") && !BeginsWith(UpperCase(line), "ADD")) {
    s.DateForm = FirstCharacter(RemoveLeadingBlanks(ValueOf(line)));
    line.clear();
  }
  if (takes("FILE") && UpperCase(line.substr(0, 3)) != "DIR") {
    s.OutputFile = RemoveBlanks(ValueOf(line)).substr(0, kOutputFileCapacity);
    line.clear();
  }
  if (takes("SORT")) {
    s.SortMode = RemoveBlanks(ValueOf(line).substr(0, 3));
    line.clear();
  }
  struct YesNoKey {
    const char* key;
    char SettingsRecord::*field;
  };
  static const YesNoKey kYesNoKeys[] = {{"FORCEDATE", &SettingsRecord::ForceDate},
                                        {"ADD_REAL_DATE", &SettingsRecord::AddRealDate},
                                        {"SCANEXT", &SettingsRecord::ScanExt},
                                        {"LZHEXE", &SettingsRecord::LzhExe}};
  for (const YesNoKey& k : kYesNoKeys) {
    if (takes(k.key)) {
      s.*(k.field) = FirstCharacter(RemoveBlanks(ValueOf(line)));
      line.clear();
    }
  }
}

int FirstFailedRule(const SettingsRecord& s) {
  if (s.FirstCode < 74 || s.FirstCode > 80) return 1;
  if (s.Header.empty()) return 2;
  if (s.UnknownCode.empty()) return 3;
  if (s.Comment.empty() || static_cast<long>(s.Comment.size()) > s.FirstCode - 32L) return 4;
  if (s.DateForm != 'F' && s.DateForm != 'E') return 5;
  if (s.OutputFile.empty()) return 6;
  if (s.SortMode != "D" && s.SortMode != "N" && s.SortMode != "DN") return 7;
  if (!IsYesNo(s.ForceDate)) return 8;
  if (!IsYesNo(s.AddRealDate)) return 9;
  if (!IsYesNo(s.ScanExt)) return 10;
  if (!IsYesNo(s.LzhExe)) return 11;
  return 0;
}

const char* ValidationMessage(int rule) { return rule >= 1 && rule <= 11 ? kValidationMessages[rule] : ""; }

void ReadConfiguration() {
  const std::string parameter = platform::FirstParam();
  if (UpperCase(parameter.substr(0, kSwitchLength)) != kSwitch) {
    const std::string message = "First parameter \"" + parameter + "\" is invalid - Program halted!";
    console::Halt(console::ExitCode::BadFirstParameter, {"", console::VersionBanner, message}, {message});
  }
  state::ConfigFileName = RemoveBlanks(parameter.substr(kSwitchLength));

  // An empty name opens nothing: it is a configuration file that cannot be opened.
  // Nor can the run's own work files be one: the run would empty or delete it.
  // Only a regular file is read: a FIFO, a device or a directory is none.
  if (NamesAWorkFile(state::ConfigFileName) ||
      !state::ConfigFile.TryOpenRegular(state::ConfigFileName, platform::TextFile::Links::Follow)) {
    console::Halt(console::ExitCode::BadFirstParameter,
                  {"", console::VersionBanner,
                   "Config file " + state::ConfigFileName + " not found or unable to open - Program halted!"},
                  {console::Stamped("Config file not found or unable to open - Program halted!")});
  }
  while (!state::ConfigFile.AtEnd())
    ApplyConfigurationLine(state::ConfigFile.ReadLine(kConfigLineCapacity), state::Settings);
  state::ConfigFile.Close();

  console::LogStamp(console::StampKind::TimeOfDay);
  if (int rule = FirstFailedRule(state::Settings)) {
    console::Halt(console::ExitCode::InvalidConfiguration, {"", ValidationMessage(rule)},
                  {console::Stamped(ValidationMessage(rule))});
  }
}

}  // namespace settings
