#include "catalogue/entry_index.h"

namespace catalogue {

int32_t EntryCount = 0;
int32_t WriteIndex = 1;
bool IndexInUse = false;
const char* const LineStoreName = "tarvell.tmp";
bool LineStoreNamed = false;

// Index building comes with the catalogue ordering; until then it does nothing.
void BuildEntryIndex() {}
void TryCloseLineStore() {}
void ReleaseHeldEntries() {}
void RemoveLineStore() {}

}  // namespace catalogue
