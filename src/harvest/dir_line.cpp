/*
 * Turns a DIR line of the configuration into a search mask and a three-character code, and gives
 * back the directory part of such a mask. The caller passes in the directory test, so parsing
 * itself never touches the disk.
 */
#include "harvest/dir_line.h"

#include "harvest/code_page.h"
#include "platform/short_text.h"

namespace harvest {

namespace {
constexpr const char* kDirKeyword = "DIR";
const std::string kCurrentDirectory = "./";
constexpr const char* kAllNames = "*.*";
constexpr std::size_t kCodeLength = 3;

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && platform::IsBlankOrTab(text.back())) text.pop_back();
  return text;
}
}  // namespace

bool IsDirLine(const std::string& line) { return platform::UpperCase(platform::FirstWord(line)) == kDirKeyword; }

DirLine ParseDirLine(const std::string& line, const std::function<bool(const std::string&)>& isDirectory) {
  const std::string value = WithoutTrailingBlanks(platform::ValueAfterEquals(line));

  DirLine result;
  std::string path = value;
  std::size_t blank = value.find_last_of(" \t");
  if (blank == std::string::npos) {
    // Converted before the cut, so the three characters are counted in CP437 bytes. A lone word
    // serves twice: "/pub/x" is the path and gives the code "/pu".
    result.DirCode = ConfigurationTextInCp437(value).substr(0, kCodeLength);
  } else {
    result.DirCode = ConfigurationTextInCp437(value.substr(blank + 1)).substr(0, kCodeLength);
    path = WithoutTrailingBlanks(value.substr(0, blank));
  }
  // Pads a short code with blanks: "AB" becomes "AB ".
  result.DirCode.resize(kCodeLength, ' ');

  std::string mask = path;
  const bool directory = isDirectory(path);
  if (directory && !path.empty() && path.back() == '/')
    mask += kAllNames;
  else if (directory || path.find('.') == std::string::npos)
    mask += std::string("/") + kAllNames;
  result.SearchMask = mask.substr(0, kDirLineCapacity);
  return result;
}

std::string DirectoryPart(const std::string& searchMask) {
  std::size_t slash = searchMask.rfind('/');
  // A bare mask names the current directory. "./" in front keeps a name such as
  // -x.ZIP, or a directory such as -area, from reaching the archiver as an option.
  if (slash == std::string::npos) return kCurrentDirectory;
  std::string part = searchMask.substr(0, slash + 1);
  return part[0] == '-' ? kCurrentDirectory + part : part;
}

}  // namespace harvest
