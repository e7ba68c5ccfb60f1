#pragma once
#include <string>

namespace platform {

// Text rules shared by every layer; pure.

// "a" to "z" turned into capitals; every other byte unchanged.
char UpperCase(char c);
std::string UpperCase(const std::string& text);

// The text completed with blanks on the right to `width` characters; a text at
// least that long (or a width below 1) leaves it unchanged.
std::string Padded(std::string text, long width);

// The text with blanks put in front up to `width` characters; a longer text is
// kept in full.
std::string RightAligned(const std::string& text, long width);
std::string RightAligned(long long value, long width);

// A name as the log and the screen show it: every control character (below 32,
// and 127) as "?", so that none reaches a terminal.
std::string Printable(std::string name);

// The value of a "KEY = value" line: everything from the second character after
// the first "=", or from the second character when the line holds none.
std::string ValueAfterEquals(const std::string& line);

}  // namespace platform
