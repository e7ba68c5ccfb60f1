#pragma once
#include <cstddef>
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

// A control character: below 32, or 127 (DEL).
bool IsControlCharacter(char c);

// True when a C1 control character (U+0080 to U+009F, such as U+009B, the
// one-character CSI) begins at `at` in its UTF-8 form: C2 and 80 to 9F.
bool IsC1ControlAt(const std::string& text, std::size_t at);

// A name as the log and the screen show it: every control character as "?",
// a C1 control in UTF-8 too (one "?" for its two bytes), so that none reaches
// a terminal.
std::string Printable(const std::string& name);

// A blank or a tab: what separates the words of a configuration line.
bool IsBlankOrTab(char c);

// The first word of a configuration line: after its leading blanks and tabs, up
// to the next blank, tab or "=".
std::string FirstWord(const std::string& line);

// The value of a "KEY = value" line: the text after the first "=" without the
// blanks and tabs that follow it, or the whole line when it holds no "=".
std::string ValueAfterEquals(const std::string& line);

}  // namespace platform
