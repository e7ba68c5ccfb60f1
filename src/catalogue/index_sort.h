#pragma once

namespace catalogue {

// Puts slots 1 to EntryCount into the order of Settings.SortMode.
void SortEntryIndex();

}  // namespace catalogue
