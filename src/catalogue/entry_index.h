#pragma once
#include <string>
#include <vector>

#include "catalogue/entry_lines.h"
#include "state/entry_index.h"

namespace catalogue {

// The records that hold a line in the line store: its first record (length byte
// and 82 characters), then, for a longer line, records of 83 characters each.
std::vector<state::LineRecord> LineRecordsOf(const std::string& line);
// The number of records a line of that length takes.
int32_t RecordsForLength(std::size_t length);

// The line a line store record holds, as far as that record holds it.
std::string LineOf(const state::LineRecord& record);

// Reads the lines of an entry from the line store, open for reading.
std::vector<std::string> ReadEntryLines(const state::IndexEntry& entry);

// Copies the catalogue into the line store and indexes its entries; halts with
// exit code 5 at an entry past Settings.MaxFiles.
void BuildEntryIndex();

// For the end of the run: closes the line store and erases it.
void RemoveLineStore();

}  // namespace catalogue
