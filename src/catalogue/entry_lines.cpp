/*
 * Sorts catalogue lines into entry lines, long-name lines and continuation lines by their leading
 * blanks, and finds an entry's name from that.
 */
#include "catalogue/entry_lines.h"

namespace catalogue {

bool IsContinuationLine(const std::string& line) { return line.empty() || line[0] == ' '; }

bool HasBlankNameColumn(const std::string& line) {
  // A line of 13 blanks passes too, as npos exceeds 12.
  return line.size() > kNameColumnWidth && line.find_first_not_of(' ') >= kNameColumnWidth;
}

std::string NameColumnOf(const std::string& entryLine) {
  std::string name = entryLine.substr(0, kNameColumnWidth);
  // For blanks alone, npos + 1 wraps to 0 and empties the name.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::size_t EntryLineOf(const std::vector<std::string>& entryLines) {
  return entryLines.size() > 1 && !IsContinuationLine(entryLines[0]) && HasBlankNameColumn(entryLines[1]) ? 1 : 0;
}

std::string EntryNameOf(const std::vector<std::string>& entryLines) {
  if (entryLines.empty()) return std::string();
  return EntryLineOf(entryLines) == 1 ? entryLines[0] : NameColumnOf(entryLines[0]);
}

}  // namespace catalogue
