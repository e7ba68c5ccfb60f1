#include "platform/short_text.h"

namespace platform {

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = UpperCase(c);
  return upper;
}

std::string Padded(std::string text, long width) {
  if (width > static_cast<long>(text.size())) text.append(static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string RightAligned(const std::string& text, long width) {
  if (width <= static_cast<long>(text.size())) return text;
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string RightAligned(long long value, long width) { return RightAligned(std::to_string(value), width); }

std::string ValueAfterEquals(const std::string& line) {
  std::size_t equals = line.find('=');
  std::size_t cut = equals == std::string::npos ? 1 : equals + 2;
  return cut < line.size() ? line.substr(cut) : std::string();
}

std::string Printable(std::string name) {
  for (char& c : name)
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = '?';
  return name;
}

}  // namespace platform
