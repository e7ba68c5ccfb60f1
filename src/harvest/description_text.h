#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/text_file.h"

namespace harvest {

// Of file_id.diz at most this many bytes are read, each line whole within them:
// far more than the gathered text can take from any description.
constexpr std::size_t kDescriptionReadLimit = 64 * 1024;
// The gathered description never shows more characters than this: the text
// is a blank and at most so many characters after it.
constexpr std::size_t kDescriptionTextCapacity = 4096;

// The line without its characters of code 176 and above.
std::string StripHighChars(const std::string& line);

// The line without control characters: an ANSI escape sequence (ESC [, its
// parameter and intermediate characters, its final character) goes whole, any
// other character below 32 or 127 goes alone. Tabs stay.
std::string RemoveControlChars(const std::string& line);

// RemoveControlChars, StripHighChars, tabs to blanks, runs of blanks to one, no
// blank at the end.
std::string CleanDescriptionLine(const std::string& line);

// Adds one line to the description: a blank and the cleaned line, unless it
// cleans to nothing. The limit counts what is kept, not the blank before the
// first line. When the cleaned line no longer fits whole, the words of it that
// fit are added (a single word too long for the room is cut at the limit) and
// the result is false: the text is full and later lines are left out.
bool AppendDescriptionLine(std::string& descriptionText, const std::string& line);

// The description text of the lines of a file_id.diz: converted to CP437 first
// when they are UTF-8, then cleaned and joined up to the limit.
std::string DescriptionTextOf(const std::vector<std::string>& lines);

// How many bytes at the end of `tail` (a file's last bytes) are a SAUCE record,
// the 128 bytes beginning with "SAUCE00" that ANSI art carries, with the
// comment block ("COMNT" and 64 bytes a line) before it; 0 when there is none.
std::size_t SauceLength(const std::string& tail);

// Reads the open description file to its end into one text (DescriptionText).
// With `dropSauce` a SAUCE record at its end is never read, also when no
// Ctrl-Z stands before it.
std::string GatherDescription(platform::TextFile& descriptionFile, bool dropSauce = false);
// The same for the bytes of a file_id.diz that a reader gave.
std::string GatherDescription(std::string bytes, bool dropSauce);

}  // namespace harvest
