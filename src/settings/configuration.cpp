#include "settings/configuration.h"

#include "console/exit_handler.h"
#include "console/run_log.h"
#include "harvest/code_page.h"
#include "harvest/dir_line.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/short_text.h"
#include "state/config_file.h"
#include "state/description_cache.h"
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
// The halts for the command line and the configuration file; the screen's text
// names the parameter or the file between the two parts.
constexpr const char* kInvalidParameterStart = "First parameter \"";
constexpr const char* kInvalidParameterEnd = "\" is invalid - Program halted!";
constexpr const char* kConfigNotOpenedStart = "Config file ";
constexpr const char* kConfigNotOpenedEnd = " not found or unable to open - Program halted!";
constexpr const char* kInvalidDirLine = "line \"Dir\" value is invalid - program halted!";
constexpr const char* kInvalidLineLabel = "invalid line: ";
constexpr const char* kConfigNotOpenedLog = "Config file not found or unable to open - Program halted!";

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
    "line \"AllTypes\" value is invalid - program halted!",
    "line \"MoreDesc\" value is invalid - program halted!",
    "line \"MaxFiles\" value is invalid - program halted!",
    "line \"Cache\" value is invalid - program halted!",
    "line \"Utf8File\" value is invalid - program halted!",
    "line \"HtmlFile\" value is invalid - program halted!",
    "line \"JsonFile\" value is invalid - program halted!",
    "line \"NewDays\" not found or value is invalid - program halted!",
    "line \"NewFile\" not found or value is invalid - program halted!",
};
constexpr int kLastRule = sizeof kValidationMessages / sizeof kValidationMessages[0] - 1;

// Blanks and tabs removed wherever they stand.
std::string RemoveBlanks(const std::string& text) {
  std::string result;
  for (char c : text)
    if (!platform::IsBlankOrTab(c)) result += c;
  return result;
}

// A text value (HEADER, UNKNOWNCODE, COMMENT, DATE): tabs become blanks, and
// the value starts at its first character that is not a blank.
std::string TextValue(std::string value) {
  for (char& c : value)
    if (c == '\t') c = ' ';
  std::size_t first = value.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : value.substr(first);
}

// A control character other than a tab: a value holding one is invalid, so a
// NUL never makes a shorter file name and nothing of the kind reaches the list.
bool HoldsControlCharacter(const std::string& value) {
  for (char c : value)
    if (c != '\t' && platform::IsControlCharacter(c)) return true;
  return false;
}

// A DIR line holding a control character other than a tab: in its path or
// code it would reach the code column of every entry, the log and the screen.
bool IsInvalidDirLine(const std::string& line) { return harvest::IsDirLine(line) && HoldsControlCharacter(line); }

char FirstCharacter(const std::string& text) { return text.empty() ? 0 : text[0]; }

bool IsYesNo(char c) { return c == 'Y' || c == 'N'; }

// An optional key that is absent (0) takes its default; present, it must be Y or N.
bool IsOptionalYesNo(char c) { return c == 0 || IsYesNo(c); }

// The first character of an optional key's value; '?' (invalid) for a value
// that is empty or holds a control character, so that it is not taken as absent.
char OptionalYesNo(const std::string& value, bool invalid) {
  const char first = FirstCharacter(RemoveBlanks(value));
  return invalid || first == 0 ? '?' : first;
}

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
         platform::NamesWorkFile(name, state::DescriptionFileName) ||
         platform::NamesWorkFile(name, state::DescriptionCacheName);
}
}  // namespace

void ApplyConfigurationLine(const std::string& line, SettingsRecord& s) {
  const std::string key = UpperCase(platform::FirstWord(line));
  const std::string value = ValueAfterEquals(line);
  const bool invalid = HoldsControlCharacter(value);

  if (key == "FIRSTCODE") {
    long number = 0;
    s.FirstCode = !invalid && ParseWholeNumber(RemoveBlanks(value), number) && number >= 0 && number <= 255
                      ? static_cast<uint8_t>(number)
                      : 0;
  } else if (key == "HEADER") {
    s.Header = invalid ? std::string() : harvest::ConfigurationTextInCp437(TextValue(value)) + ".";
  } else if (key == "UNKNOWNCODE") {
    s.UnknownCode = invalid ? std::string() : Padded(harvest::ConfigurationTextInCp437(TextValue(value)), 3).substr(0, 3);
  } else if (key == "COMMENT") {
    s.Comment = invalid ? std::string() : "  " + harvest::ConfigurationTextInCp437(TextValue(value));
  } else if (key == "DATE") {
    s.DateForm = invalid ? 0 : FirstCharacter(TextValue(value));
  } else if (key == "FILE") {
    s.OutputFile = invalid ? std::string() : RemoveBlanks(value).substr(0, kOutputFileCapacity);
  } else if (key == "SORT") {
    s.SortMode = invalid ? std::string() : RemoveBlanks(value.substr(0, 3));
  } else if (key == "NEWDAYS") {
    long number = 0;
    s.NewDays = !invalid && ParseWholeNumber(RemoveBlanks(value), number) && number >= 1 && number <= state::kMostNewDays
                    ? static_cast<int32_t>(number)
                    : -1;
  }
  // The further outputs: a value with a control character is kept, for the
  // validation to refuse; an empty one writes nothing.
  struct OutputKey {
    const char* key;
    std::string SettingsRecord::*field;
  };
  static const OutputKey kOutputKeys[] = {{"UTF8FILE", &SettingsRecord::Utf8File},
                                          {"HTMLFILE", &SettingsRecord::HtmlFile},
                                          {"JSONFILE", &SettingsRecord::JsonFile},
                                          {"NEWFILE", &SettingsRecord::NewFile}};
  for (const OutputKey& k : kOutputKeys)
    if (key == k.key) s.*(k.field) = RemoveBlanks(value).substr(0, kOutputFileCapacity);
  struct YesNoKey {
    const char* key;
    char SettingsRecord::*field;
  };
  static const YesNoKey kYesNoKeys[] = {{"FORCEDATE", &SettingsRecord::ForceDate},
                                        {"ADD_REAL_DATE", &SettingsRecord::AddRealDate},
                                        {"SCANEXT", &SettingsRecord::ScanExt},
                                        {"LZHEXE", &SettingsRecord::LzhExe}};
  for (const YesNoKey& k : kYesNoKeys)
    if (key == k.key) s.*(k.field) = invalid ? 0 : FirstCharacter(RemoveBlanks(value));
  if (key == "ALLTYPES") s.AllTypes = OptionalYesNo(value, invalid);
  if (key == "MOREDESC") s.MoreDesc = OptionalYesNo(value, invalid);
  if (key == "MAXFILES") {
    long number = 0;
    s.MaxFiles = !invalid && ParseWholeNumber(RemoveBlanks(value), number) && number >= 1 &&
                         number <= state::kLargestMaxFiles
                     ? static_cast<int32_t>(number)
                     : 0;
  }
  if (key == "CACHE") s.Cache = OptionalYesNo(value, invalid);
}

void PadTextValues(SettingsRecord& s) {
  if (!s.Header.empty()) {
    const std::string text = s.Header.substr(0, s.Header.size() - 1);  // without its "."
    s.Header = (Padded(text, s.FirstCode + 1) + ".").substr(0, kTextCapacity);
  }
  if (!s.Comment.empty()) s.Comment = Padded(s.Comment, s.FirstCode - 32L).substr(0, kTextCapacity);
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
  if (!IsOptionalYesNo(s.AllTypes)) return 12;
  if (!IsOptionalYesNo(s.MoreDesc)) return 13;
  if (s.MaxFiles == 0) return 14;
  if (!IsOptionalYesNo(s.Cache)) return 15;
  if (HoldsControlCharacter(s.Utf8File)) return 16;
  if (HoldsControlCharacter(s.HtmlFile)) return 17;
  if (HoldsControlCharacter(s.JsonFile)) return 18;
  if (s.NewDays < 0 || (s.NewDays == 0 && !s.NewFile.empty())) return 19;
  if (HoldsControlCharacter(s.NewFile) || (s.NewDays > 0 && s.NewFile.empty())) return 20;
  return 0;
}

const char* ValidationMessage(int rule) { return rule >= 1 && rule <= kLastRule ? kValidationMessages[rule] : ""; }

void ReadConfiguration() {
  const std::string parameter = platform::FirstParam();
  if (UpperCase(parameter.substr(0, kSwitchLength)) != kSwitch) {
    const std::string message = kInvalidParameterStart + parameter + kInvalidParameterEnd;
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
                   kConfigNotOpenedStart + state::ConfigFileName + kConfigNotOpenedEnd},
                  {console::Stamped(kConfigNotOpenedLog)});
  }
  // Each line is read as the walk reads a DIR line, and its first 82
  // characters are the configuration line.
  std::string invalidDirLine;
  while (!state::ConfigFile.AtEnd()) {
    const std::string line = state::ConfigFile.ReadLine(harvest::kDirLineCapacity);
    ApplyConfigurationLine(line.substr(0, kConfigLineCapacity), state::Settings);
    if (invalidDirLine.empty() && IsInvalidDirLine(line)) invalidDirLine = line;
  }
  state::ConfigFile.Close();
  PadTextValues(state::Settings);

  console::LogStamp(console::StampKind::TimeOfDay);
  if (int rule = FirstFailedRule(state::Settings)) {
    console::Halt(console::ExitCode::InvalidConfiguration, {"", ValidationMessage(rule)},
                  {console::Stamped(ValidationMessage(rule))});
  }
  if (!invalidDirLine.empty()) {
    const std::string shown = kInvalidLineLabel + platform::Printable(invalidDirLine);
    console::Halt(console::ExitCode::InvalidConfiguration, {"", kInvalidDirLine, shown},
                  {console::Stamped(kInvalidDirLine), console::Stamped(shown)});
  }
}

}  // namespace settings
