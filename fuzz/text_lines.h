#pragma once
// The lines of a text file as the program reads them, for the fuzz targets'
// models: CR, CR LF and a lone LF each end a line, Ctrl-Z ends the file, a line
// is cut to `capacity` characters.
#include <cstddef>
#include <string>
#include <vector>

inline std::vector<std::string> TextLines(const std::string& bytes, std::size_t capacity) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] != 26) {
    std::string line;
    while (at < bytes.size() && bytes[at] != 26 && bytes[at] != '\r' && bytes[at] != '\n') {
      if (line.size() < capacity) line += bytes[at];
      ++at;
    }
    if (at < bytes.size() && bytes[at] == '\r') {
      ++at;
      if (at < bytes.size() && bytes[at] == '\n') ++at;
    } else if (at < bytes.size() && bytes[at] == '\n') {
      ++at;
    }
    lines.push_back(line);
  }
  return lines;
}
