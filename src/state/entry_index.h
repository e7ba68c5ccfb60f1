#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/record_file.h"

namespace state {

// A sort key of at most 8 characters, held as one number: the first character
// in the highest byte, the unused bytes 0. Numbers then compare as the
// characters do by unsigned code, and a key compares below every longer key it
// begins; the length settles keys that differ only by trailing zero characters.
struct IndexKey {
  uint64_t Packed = 0;
  uint8_t Length = 0;
};
constexpr std::size_t kKeyCapacity = 8;

// One catalogue entry: its sort keys and the line store records of its lines.
struct IndexEntry {
  IndexKey DateKey;
  std::string NameKey;      // the whole name, compared byte by byte
  int32_t FirstRecord = 0;  // the entry's first line: its long-name line or its entry line
  int32_t LastRecord = 0;   // the entry's last line
  int32_t Number = 0;       // its place in the unsorted catalogue, from 1
};

// The entry index: slots 1 to EntryCount, one for each entry, added as index
// building finds them. Each slot owns the entry it refers to; an empty slot
// holds nothing.
struct EntryIndexTable {
  std::vector<std::unique_ptr<IndexEntry>> Slots;
  std::unique_ptr<IndexEntry>& operator[](int32_t slot) { return Slots[slot - 1]; }
};

// Filled by index building, put in order by the sort, emptied slot by slot by
// the sorted writing; the rest released by the exit handler.
extern EntryIndexTable EntryIndex;
// Written by index building; read by the sort, the sorted writing, the run
// driver's statistics and the exit handler.
extern int32_t EntryCount;
// The slot being written: written by index building and the sorted writing;
// read by the exit handler.
extern int32_t WriteIndex;
// Index records are held: set by index building, cleared by the sorted writing;
// read by the exit handler.
extern bool IndexInUse;

// A line store record: the length of the line, its characters, spaces to the
// end. A line longer than a record's 82 characters (a long-name line) has its
// whole length in the first record, and its characters go on through as many
// following records as they need, 83 to a record, the last completed with spaces.
constexpr std::size_t kLineCapacity = 82;
struct LineRecord {
  uint8_t Length;
  char Text[kLineCapacity];
};
static_assert(sizeof(LineRecord) == 83, "a line store record is 83 bytes");
// The longest line the line store holds: a long-name line of a 255-byte name.
constexpr std::size_t kLongestStoredLine = 255;

// The line store "tarvell.tmp": created and written by index building, read by
// the sorted writing, erased by the run driver, the limit halt or the exit
// handler.
extern platform::RecordFile LineStore;
extern const char* const LineStoreName;
// Whether index building has named the line store for creation: from then on
// the exit handler erases it.
extern bool LineStoreNamed;

// Releases the entries of slots first to last and empties those slots.
void ReleaseEntries(int32_t first, int32_t last);
// Releases every entry and removes every slot.
void ClearEntryIndex();
// The entries still held while IndexInUse: slots WriteIndex to EntryCount.
void ReleaseHeldEntries();

}  // namespace state
