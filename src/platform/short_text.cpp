/*
 * Works byte by byte, with no locale and no stored state. Widths count bytes, so a UTF-8 character
 * of two bytes takes up two places when text is padded.
 */
#include "platform/short_text.h"

namespace platform {

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = UpperCase(c);
  return upper;
}

std::string Padded(std::string text, long width) {
  // Compared as signed numbers, since a negative width cast to size_t would ask for an enormous
  // padding.
  if (width > static_cast<long>(text.size())) text.append(static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string RightAligned(const std::string& text, long width) {
  if (width <= static_cast<long>(text.size())) return text;
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string RightAligned(long long value, long width) { return RightAligned(std::to_string(value), width); }

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

std::string FirstWord(const std::string& line) {
  std::size_t start = 0;
  while (start < line.size() && IsBlankOrTab(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !IsBlankOrTab(line[end]) && line[end] != '=') ++end;
  // "  KEY = 5" gives "KEY"; a line that is blank or starts with "=" gives an empty string.
  return line.substr(start, end - start);
}

std::string ValueAfterEquals(const std::string& line) {
  std::size_t equals = line.find('=');
  if (equals == std::string::npos) return line;
  std::size_t start = equals + 1;
  while (start < line.size() && IsBlankOrTab(line[start])) ++start;
  // Trailing blanks stay part of the value.
  return line.substr(start);
}

bool IsC1ControlAt(const std::string& text, std::size_t at) {
  if (at + 1 >= text.size() || static_cast<unsigned char>(text[at]) != 0xC2) return false;
  const unsigned char second = static_cast<unsigned char>(text[at + 1]);
  return second >= 0x80 && second <= 0x9F;
}

// Without the cast, bytes from 0x80 up would be negative where char is signed and so count as
// controls.
bool IsControlCharacter(char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7f'; }

std::string Printable(const std::string& name) {
  std::string shown;
  for (std::size_t at = 0; at < name.size(); ++at) {
    // Tested first because neither byte of the pair is a control character by itself; "a", C2, 9B,
    // "b" gives "a?b".
    if (IsC1ControlAt(name, at)) {
      shown += '?';
      ++at;  // its second byte
    } else {
      shown += IsControlCharacter(name[at]) ? '?' : name[at];
    }
  }
  return shown;
}

}  // namespace platform
