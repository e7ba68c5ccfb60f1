#pragma once
#include <cstdint>
#include <string>

namespace catalogue {

// A sort key of at most 8 characters, held as one number: the first character
// in the highest byte, the unused bytes 0. Numbers then compare as the
// characters do by unsigned code, and a key compares below every longer key it
// begins; the length settles keys that differ only by trailing zero characters.
struct IndexKey {
  uint64_t Packed = 0;
  uint8_t Length = 0;
};

constexpr std::size_t kKeyCapacity = 8;

// The key of a text, cut to its first 8 characters.
IndexKey MakeKey(const std::string& text);
std::string KeyText(const IndexKey& key);

// The date key of an entry line: century, year (columns 30-31), month, day;
// month and day in columns 24-25 and 27-28 in the order of the date form ('E'
// month first, 'F' day first). A part beyond the end of the line adds nothing.
// The century is "20" for the years 00 to 79 and "19" otherwise, since DOS
// dates start in 1980.
IndexKey DateKeyOf(const std::string& line, char dateForm);

// The characters before the first "." of the line, at most 8, letters in
// capitals so that names sort without regard to case; empty without ".".
IndexKey NameKeyOf(const std::string& line);

// Character by character by unsigned code; a key that is the beginning of the
// other is the lower. Negative, 0 or positive. Inline: the sort's inner loop.
inline int CompareKeys(const IndexKey& a, const IndexKey& b) {
  if (a.Packed != b.Packed) return a.Packed < b.Packed ? -1 : 1;
  return static_cast<int>(a.Length) - static_cast<int>(b.Length);
}

}  // namespace catalogue
