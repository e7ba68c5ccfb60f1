#pragma once
#include <cstdint>
#include <string>

#include "state/entry_index.h"

namespace catalogue {

// The orders of the SORT setting: "D" date ascending, "N" name descending,
// "DN" date ascending and, for the same date, name descending.
enum class SortOrder { Date, Name, DateName };

SortOrder SortOrderOf(const std::string& sortMode);

// Whether entry a belongs before entry b in that order (strictly: entries with
// equal keys belong in neither order).
bool GoesBefore(const state::IndexEntry& a, const state::IndexEntry& b, SortOrder order);

// A stable merge sort of slots 1 to EntryCount: runs of 1, 2, 4... slots are
// merged pairwise, each pass over the whole index, and of two entries with equal
// keys the one in the lower slot stays first. So the order is the one an
// exchange of neighbours on a strict difference gives. After each pass
// `showPass` gets the number of passes made plus 1. Returns the number of passes.
int32_t MergeSort(SortOrder order, void (*showPass)(int32_t));

// Puts slots 1 to EntryCount into the order of Settings.SortMode.
void SortEntryIndex();

}  // namespace catalogue
