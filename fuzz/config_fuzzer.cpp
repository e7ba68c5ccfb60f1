// Configuration lines of any content: the key rules never crash, and whatever
// they store keeps its shape; a line whose first word is no key changes nothing;
// a configuration that validates is usable, with FIRSTCODE anywhere in the file
// (an invalid FIRSTCODE such as $0FE may cut the padded header at 255).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/configuration.h"
#include "text_lines.h"

namespace {
void Require(bool condition) {
  if (!condition) std::abort();
}

// Nothing below 32 and no 127: what may stand in a catalogue line.
bool Printable(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return true;
}

// The model of a key: the line's first word in capitals, after blanks and tabs,
// up to a blank, a tab or "=".
bool NamesAKey(const std::string& line) {
  std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  std::string word;
  for (std::size_t i = start; i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '='; ++i)
    word += line[i] >= 'a' && line[i] <= 'z' ? static_cast<char>(line[i] - 'a' + 'A') : line[i];
  for (const char* key : {"FIRSTCODE", "HEADER", "UNKNOWNCODE", "COMMENT", "DATE", "FILE", "SORT", "FORCEDATE",
                          "ADD_REAL_DATE", "SCANEXT", "LZHEXE", "MAXFILES", "UTF8FILE", "HTMLFILE",
                          "JSONFILE", "NEWDAYS", "NEWFILE"})
    if (word == key) return true;
  return false;
}

bool Same(const state::SettingsRecord& a, const state::SettingsRecord& b) {
  return a.FirstCode == b.FirstCode && a.Header == b.Header && a.UnknownCode == b.UnknownCode &&
         a.Comment == b.Comment && a.DateForm == b.DateForm && a.OutputFile == b.OutputFile &&
         a.SortMode == b.SortMode && a.ForceDate == b.ForceDate && a.AddRealDate == b.AddRealDate &&
         a.ScanExt == b.ScanExt && a.LzhExe == b.LzhExe && a.MaxFiles == b.MaxFiles && a.Utf8File == b.Utf8File &&
         a.HtmlFile == b.HtmlFile && a.JsonFile == b.JsonFile && a.NewFile == b.NewFile && a.NewDays == b.NewDays;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  state::SettingsRecord s;
  for (const std::string& line : TextLines(text, settings::kConfigLineCapacity)) {
    const state::SettingsRecord before = s;
    settings::ApplyConfigurationLine(line, s);
    if (!NamesAKey(line)) Require(Same(before, s));
  }
  settings::PadTextValues(s);
  Require(s.Header.size() <= 255 && s.Comment.size() <= 255);
  Require(s.UnknownCode.empty() || s.UnknownCode.size() == 3);
  Require(s.SortMode.size() <= 3 && s.SortMode.find_first_of(" \t") == std::string::npos);
  Require(s.OutputFile.size() <= 128 && s.OutputFile.find_first_of(" \t") == std::string::npos);
  Require(s.OutputFile.find('\0') == std::string::npos);
  // Text values reach the catalogue: no control character, tabs included.
  Require(Printable(s.Header) && Printable(s.Comment) && Printable(s.UnknownCode));
  if (settings::FirstFailedRule(s) == 0) {
    Require(s.FirstCode >= 74 && s.FirstCode <= 80);
    // Padded with the final FIRSTCODE wherever it stood: full-width lines.
    Require(s.Comment.size() == static_cast<std::size_t>(s.FirstCode - 32));
    Require(s.Header.size() >= static_cast<std::size_t>(s.FirstCode + 2) && s.Header.back() == '.');
    Require(!s.OutputFile.empty());
    Require(s.MaxFiles >= 1 && s.MaxFiles <= state::kLargestMaxFiles);
    // The outputs: names a file can have, and NEWDAYS exactly with NEWFILE.
    for (const std::string* name : {&s.Utf8File, &s.HtmlFile, &s.JsonFile, &s.NewFile})
      Require(name->size() <= 128 && Printable(*name) && name->find_first_of(" \t") == std::string::npos);
    Require(s.NewDays >= 0 && s.NewDays <= state::kMostNewDays && (s.NewDays > 0) == !s.NewFile.empty());
  }
  return 0;
}
