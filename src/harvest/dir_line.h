#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace harvest {

// A configuration line is read into this many characters for the walk.
constexpr std::size_t kDirLineCapacity = 255;

// What one DIR line asks for: the search mask and the three-character code of
// every file found through it.
struct DirLine {
  std::string SearchMask;  // at most 255 characters
  std::string DirCode;     // exactly 3 characters
};

// True when the line's first word, in capitals, is "DIR".
bool IsDirLine(const std::string& line);

// "DIR = path CODE": the value after the "=" and its blanks, without trailing
// blanks; the code is the first three characters of its last word and the
// path everything before that word (a value of one word is the path, and its
// first three characters the code). A path that names a directory is searched
// whole ("/*.*" added); any other path is a mask, and gets "/*.*" only when it
// holds no full stop.
DirLine ParseDirLine(const std::string& line, const std::function<bool(const std::string&)>& isDirectory);

// The mask cut after its last "/", the "/" kept; "./" when it holds none, and
// "./" put in front of one that begins with "-".
std::string DirectoryPart(const std::string& searchMask);

}  // namespace harvest
