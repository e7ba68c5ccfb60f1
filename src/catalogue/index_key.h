#pragma once
#include <string>

#include "state/entry_index.h"

namespace catalogue {

// The key of a text, cut to its first 8 characters.
state::IndexKey MakeKey(const std::string& text);

// The date key of an entry line: century, year (columns 30-31), month, day;
// month and day in columns 24-25 and 27-28 in the order of the date form ('E'
// month first, 'F' day first). A part beyond the end of the line adds nothing.
// The century is "20" for the years 00 to 79 and "19" otherwise, since DOS
// dates start in 1980.
state::IndexKey DateKeyOf(const std::string& line, char dateForm);

// The sort key of a whole name: letters in capitals, so that names sort without
// regard to case, and every full stop as a character below all others, so that
// the part before the first full stop decides first (ABC-1.ZIP sorts above
// ABC.ZIP, as A-1 above A) and the rest only among names whose parts agree.
std::string NameKeyOf(const std::string& name);

// Character by character by unsigned code; a key that is the beginning of the
// other is the lower. Negative, 0 or positive. Inline: the sort's inner loop.
inline int CompareKeys(const state::IndexKey& a, const state::IndexKey& b) {
  if (a.Packed != b.Packed) return a.Packed < b.Packed ? -1 : 1;
  return static_cast<int>(a.Length) - static_cast<int>(b.Length);
}

}  // namespace catalogue
