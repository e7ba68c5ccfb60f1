// Configuration lines of any content: the key rules never crash, and whatever
// they store keeps its shape; a configuration that validates is usable.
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  state::SettingsRecord s;
  for (const std::string& line : TextLines(text, settings::kConfigLineCapacity))
    settings::ApplyConfigurationLine(line, s);
  Require(s.Header.size() <= 255 && s.Comment.size() <= 255);
  Require(s.UnknownCode.empty() || s.UnknownCode.size() == 3);
  Require(s.SortMode.size() <= 3 && s.SortMode.find(' ') == std::string::npos);
  Require(s.OutputFile.size() <= 128 && s.OutputFile.find(' ') == std::string::npos);
  Require(s.Header.empty() || s.Header.back() == '.');
  if (settings::FirstFailedRule(s) == 0) {
    Require(s.FirstCode >= 74 && s.FirstCode <= 80);
    Require(s.Comment.size() >= 2 && s.Comment.size() <= static_cast<std::size_t>(s.FirstCode - 32));
    Require(!s.OutputFile.empty());
  }
  return 0;
}
