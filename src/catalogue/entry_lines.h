#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace catalogue {

// The catalogue's lines as the ordering reads them back. An entry is
//   - an entry line: the name in the 12-character name column (it never begins
//     with a blank), then size, date, description and code in their columns;
//   - or, for a name longer than the name column, a long-name line holding the
//     whole name alone from column 1, directly followed by the entry line with
//     its name column blank;
// then its continuation lines, which begin with two blanks and then text, never
// a third blank. So a line whose name column is blank can be nothing but the
// entry line under a long-name line: no description and no name can make one.
constexpr std::size_t kNameColumnWidth = 12;

// A line that starts no entry: it begins with a blank, or it is empty (an empty
// line names no archive, so it stays with the entry above it).
bool IsContinuationLine(const std::string& line);

// The entry line under a long-name line: its first 12 characters are blanks
// and more follows.
bool HasBlankNameColumn(const std::string& line);

// The name of an entry line (its name column without the padding).
std::string NameColumnOf(const std::string& entryLine);

// Where an entry's columns are: its line 1 when it begins with a long-name
// line, else its line 0.
std::size_t EntryLineOf(const std::vector<std::string>& entryLines);

// The name an entry lists: the whole long-name line, or its name column.
std::string EntryNameOf(const std::vector<std::string>& entryLines);

}  // namespace catalogue
