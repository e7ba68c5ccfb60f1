#include "catalogue/index_key.h"

#include "platform/short_text.h"

namespace catalogue {

using state::IndexKey;
using state::kKeyCapacity;

namespace {
// Columns of the date on an entry line, counted from 1.
constexpr std::size_t kFirstPairColumn = 24;
constexpr std::size_t kSecondPairColumn = 27;
constexpr std::size_t kYearColumn = 30;
constexpr int kFirstYearOf1900s = 80;
// A full stop in a name key: below every character a listed name can hold
// (names with control characters are not listed).
constexpr char kNameKeyStop = '\x01';

// Up to two characters from a column; those beyond the end of the line are left out.
std::string Columns(const std::string& line, std::size_t column) {
  if (line.size() < column) return std::string();
  return line.substr(column - 1, 2);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Century(const std::string& year) {
  if (year.size() == 2 && IsDigit(year[0]) && IsDigit(year[1]) &&
      (year[0] - '0') * 10 + (year[1] - '0') < kFirstYearOf1900s)
    return "20";
  return "19";
}
}  // namespace

IndexKey MakeKey(const std::string& text) {
  IndexKey key;
  key.Length = static_cast<uint8_t>(text.size() < kKeyCapacity ? text.size() : kKeyCapacity);
  for (std::size_t i = 0; i < kKeyCapacity; ++i) {
    unsigned char c = i < key.Length ? static_cast<unsigned char>(text[i]) : 0;
    key.Packed = key.Packed << 8 | c;
  }
  return key;
}

IndexKey DateKeyOf(const std::string& line, char dateForm) {
  std::string year = Columns(line, kYearColumn);
  std::string first = Columns(line, kFirstPairColumn);
  std::string second = Columns(line, kSecondPairColumn);
  const std::string& month = dateForm == 'F' ? second : first;
  const std::string& day = dateForm == 'F' ? first : second;
  return MakeKey(Century(year) + year + month + day);
}

std::string NameKeyOf(const std::string& name) {
  // In capitals rather than small letters: a name already in capitals keeps its
  // key, so an area of such names sorts as it does by byte (the characters
  // [ \ ] ^ _ ` stay above the letters).
  std::string key = platform::UpperCase(name);
  for (char& c : key)
    if (c == '.') c = kNameKeyStop;
  return key;
}

}  // namespace catalogue
