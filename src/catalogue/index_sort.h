#pragma once
#include <cstdint>
#include <string>

namespace catalogue {

// The orders of the SORT setting: "D" date ascending, "N" name descending,
// "DN" date ascending and, for the same date, name descending.
enum class SortOrder { Date, Name, DateName };

SortOrder SortOrderOf(const std::string& sortMode);

// The exchange sort over slots 1 to EntryCount: neighbours are exchanged only on
// a strict difference (stable), each pass stops one slot earlier, and a pass
// without exchange ends the sort. After each pass `showPass` gets the number of
// passes made plus 1. Returns the number of passes.
int32_t ExchangeSort(SortOrder order, void (*showPass)(int32_t));

// Puts slots 1 to EntryCount into the order of Settings.SortMode.
void SortEntryIndex();

}  // namespace catalogue
