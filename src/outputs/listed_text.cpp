/*
 * Gives the outputs the entries as pointers into state::ListedEntries, and the header, date and
 * total as text; the pointers last only while those elements stay in place.
 */
#include "outputs/listed_text.h"

#include <cstdio>

namespace outputs {

namespace {
constexpr const char* kFiles = " files, ";
constexpr const char* kBytes = " bytes";
}  // namespace

std::vector<const state::ListedEntry*> EntriesInListOrder() {
  std::vector<const state::ListedEntry*> entries;
  entries.reserve(state::ListOrder.size());
  for (int32_t place : state::ListOrder) entries.push_back(&state::ListedEntries.at(place));
  return entries;
}

// Removes one full stop at most, then the blanks before it: "NEW FILES   ." gives "NEW FILES", and
// a header of blanks alone gives an empty text.
std::string HeaderText(const std::string& header) {
  std::string text = header;
  if (!text.empty() && text.back() == '.') text.pop_back();
  const std::size_t last = text.find_last_not_of(' ');
  text.resize(last == std::string::npos ? 0 : last + 1);
  return text;
}

std::string IsoDate(uint32_t time) {
  // Seven bits of years since 1980, four of month, five of day: 0x1E41 gives 15, 2 and 1, so
  // "1995-02-01".
  const unsigned date = time >> 16;
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", 1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F);
  return text;
}

std::string TotalLine(const std::vector<const state::ListedEntry*>& entries) {
  int64_t bytes = 0;
  for (const state::ListedEntry* entry : entries) bytes += entry->Size;
  return std::to_string(entries.size()) + kFiles + std::to_string(bytes) + kBytes;
}

}  // namespace outputs
