#pragma once
#include <cstddef>
#include <string>

#include "platform/text_file.h"

namespace harvest {

// A line of file_id.diz is read into this many characters.
constexpr std::size_t kDescriptionLineCapacity = 82;
// The gathered description never grows beyond this.
constexpr std::size_t kDescriptionTextCapacity = 4096;

// The line without its characters of code 176 and above.
std::string StripHighChars(const std::string& line);

// StripHighChars, tabs to blanks, runs of blanks to one, no blank at the end.
std::string CleanDescriptionLine(const std::string& line);

// Adds one raw line to the description: a blank and the cleaned line, unless it
// cleans to nothing. False, with the text unchanged, when the cleaned line no
// longer fits whole; that line and every later one are then left out.
bool AppendDescriptionLine(std::string& descriptionText, const std::string& line);

// Reads the open description file to its end into one text (DescriptionText).
std::string GatherDescription(platform::TextFile& descriptionFile);

}  // namespace harvest
