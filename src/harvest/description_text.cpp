#include "harvest/description_text.h"

namespace harvest {

namespace {
constexpr unsigned char kFirstHighChar = 176;
constexpr char kTab = '\t';
}  // namespace

std::string StripHighChars(const std::string& line) {
  std::string kept;
  for (char c : line)
    if (static_cast<unsigned char>(c) < kFirstHighChar) kept += c;
  return kept;
}

std::string CleanDescriptionLine(const std::string& line) {
  std::string cleaned;
  for (char c : StripHighChars(line)) {
    if (c == kTab) c = ' ';
    if (c == ' ' && !cleaned.empty() && cleaned.back() == ' ') continue;
    cleaned += c;
  }
  if (!cleaned.empty() && cleaned.back() == ' ') cleaned.pop_back();
  return cleaned;
}

bool AppendDescriptionLine(std::string& descriptionText, const std::string& line) {
  std::string cleaned = CleanDescriptionLine(line);
  if (cleaned.empty()) return true;
  if (descriptionText.size() + 1 + cleaned.size() > kDescriptionTextCapacity) return false;
  descriptionText += ' ';
  descriptionText += cleaned;
  return true;
}

std::string GatherDescription(platform::TextFile& descriptionFile) {
  std::string descriptionText;
  while (!descriptionFile.AtEnd())
    if (!AppendDescriptionLine(descriptionText, descriptionFile.ReadLine(kDescriptionLineCapacity))) break;
  return descriptionText;
}

}  // namespace harvest
