#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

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
  IndexKey NameKey;
  int32_t FirstRecord = 0;  // the entry line
  int32_t LastRecord = 0;   // the entry's last line
  int32_t Number = 0;       // its place in the unsorted catalogue, from 1
};

// The entry index: slots 1 to kEntryIndexSize, filled 1 to EntryCount. Each
// slot owns the entry it refers to; an empty slot holds nothing.
constexpr int32_t kEntryIndexSize = 5000;
struct EntryIndexTable {
  std::array<std::unique_ptr<IndexEntry>, kEntryIndexSize> Slots;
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

// A line store record: the length of the line, its characters, spaces to the end.
constexpr std::size_t kLineCapacity = 82;
struct LineRecord {
  uint8_t Length;
  char Text[kLineCapacity];
};
static_assert(sizeof(LineRecord) == 83, "a line store record is 83 bytes");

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
// The entries still held while IndexInUse: slots WriteIndex to EntryCount.
void ReleaseHeldEntries();

}  // namespace state
