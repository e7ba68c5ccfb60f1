#include "harvest/dir_line.h"

#include "platform/short_text.h"

namespace harvest {

namespace {
constexpr const char* kDirKeyword = "DIR";
const std::string kCurrentDirectory = "./";
constexpr const char* kAllFiles = "/*.*";
constexpr std::size_t kCodeLength = 3;

std::string CollapseBlanks(const std::string& text) {
  std::string result;
  for (char c : text)
    if (c != ' ' || result.empty() || result.back() != ' ') result += c;
  return result;
}
}  // namespace

bool IsDirLine(const std::string& line) { return platform::UpperCase(line.substr(0, 3)) == kDirKeyword; }

DirLine ParseDirLine(const std::string& line) {
  std::string value = CollapseBlanks(platform::ValueAfterEquals(line));

  DirLine result;
  std::size_t blank = value.find(' ');
  if (blank == std::string::npos) {
    result.DirCode = value.substr(0, kCodeLength);
  } else {
    result.DirCode = value.substr(blank + 1, kCodeLength);
    value.erase(blank, 1 + kCodeLength);
  }
  result.DirCode.resize(kCodeLength, ' ');

  if (value.find('.') == std::string::npos) value += kAllFiles;
  result.SearchMask = value.substr(0, kDirLineCapacity);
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
