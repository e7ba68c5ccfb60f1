#pragma once
#include <cstddef>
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

// True when the first three characters, in capitals, are "DIR".
bool IsDirLine(const std::string& line);

// The strict parse of "DIR = path CODE": everything up to the character after
// the first "=" goes, runs of blanks become one, the three characters after the
// first blank are the code and leave the path, and a path without a full stop
// gets "/*.*".
DirLine ParseDirLine(const std::string& line);

// The mask cut after its last "/", the "/" kept; "./" when it holds none, and
// "./" put in front of one that begins with "-".
std::string DirectoryPart(const std::string& searchMask);

}  // namespace harvest
