#pragma once
#include <string>

#include "state/entry_index.h"

namespace catalogue {

// The line a line store record holds.
std::string LineOf(const state::LineRecord& record);

// A line that starts no entry: it begins with a space, or it is empty (an
// empty line names no archive, so it stays with the entry above it).
bool IsContinuationLine(const std::string& line);

// Copies the catalogue into the line store and indexes its entries; halts with
// exit code 5 at a 5001st entry.
void BuildEntryIndex();

// For the end of the run: closes the line store and erases it.
void RemoveLineStore();

}  // namespace catalogue
