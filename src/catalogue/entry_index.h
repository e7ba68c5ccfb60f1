#pragma once
#include <cstdint>

namespace catalogue {

// The entry index: slots 1 to kEntryIndexSize, filled 1 to EntryCount.
constexpr int32_t kEntryIndexSize = 5000;

extern int32_t EntryCount;
extern int32_t WriteIndex;  // the slot being written by the sorted writing
extern bool IndexInUse;     // index records are held

// The line store "tarvell.tmp", and whether the run has named it for creation.
extern const char* const LineStoreName;
extern bool LineStoreNamed;

// Copies the catalogue into the line store and indexes its entries.
void BuildEntryIndex();

// For the exit handler: closes the line store, failures ignored, and releases
// the records of slots WriteIndex to EntryCount while IndexInUse.
void TryCloseLineStore();
void ReleaseHeldEntries();

// For the end of the run: closes the line store and erases it.
void RemoveLineStore();

}  // namespace catalogue
