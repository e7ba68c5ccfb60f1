#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "catalogue/index_key.h"
#include "platform/record_file.h"

namespace catalogue {

// One catalogue entry: its sort keys and the line store records of its lines.
struct IndexEntry {
  IndexKey DateKey;
  IndexKey NameKey;
  int32_t FirstRecord = 0;  // the entry line
  int32_t LastRecord = 0;   // the entry's last line
};

// The entry index: slots 1 to kEntryIndexSize, filled 1 to EntryCount. Each
// slot owns the entry it refers to (ReleaseEntries deletes it); an empty slot
// holds nullptr.
constexpr int32_t kEntryIndexSize = 5000;

struct EntryIndexTable {
  std::array<IndexEntry*, kEntryIndexSize> Slots{};
  IndexEntry*& operator[](int32_t slot) { return Slots[slot - 1]; }
};

extern EntryIndexTable EntryIndex;
extern int32_t EntryCount;
extern int32_t WriteIndex;  // the slot being written by the sorted writing
extern bool IndexInUse;     // index records are held

// A line store record: the length of the line, its characters, spaces to the end.
constexpr std::size_t kLineCapacity = 82;
struct LineRecord {
  uint8_t Length;
  char Text[kLineCapacity];
};
static_assert(sizeof(LineRecord) == 83, "a line store record is 83 bytes");

LineRecord MakeLineRecord(const std::string& line);  // cut to 82 characters
std::string LineOf(const LineRecord& record);

// The line store "tarvell.tmp", and whether the run has named it for creation
// (from then on an unplanned end erases it).
extern platform::RecordFile LineStore;
extern const char* const LineStoreName;
extern bool LineStoreNamed;

// A line that starts no entry: it begins with a space, or it is empty (an
// empty line names no archive, so it stays with the entry above it).
bool IsContinuationLine(const std::string& line);

// Copies the catalogue into the line store and indexes its entries; halts with
// exit code 5 at a 5001st entry.
void BuildEntryIndex();

// Releases the entries of slots first to last and empties those slots.
void ReleaseEntries(int32_t first, int32_t last);

// For the exit handler: closes the line store, failures ignored, and releases
// the records of slots WriteIndex to EntryCount while IndexInUse.
void TryCloseLineStore();
void ReleaseHeldEntries();

// For the end of the run: closes the line store and erases it.
void RemoveLineStore();

}  // namespace catalogue
