#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/listed_entries.h"

namespace outputs {

// The pieces that every output beside the list shares.

// Where an output's text goes, piece by piece.
using TextSink = std::function<void(const std::string&)>;

// The entries in the order of the sorted list.
std::vector<const state::ListedEntry*> EntriesInListOrder();

// The header's own text: HEADER without the blanks and the full stop that
// complete it in the list.
std::string HeaderText(const std::string& header);

// The date half of a packed DOS time in ISO 8601: "1995-02-01".
std::string IsoDate(uint32_t time);

// "N files, M bytes" over the entries: the total line that closes the list of
// new files and the summaries of the page and the data.
std::string TotalLine(const std::vector<const state::ListedEntry*>& entries);

}  // namespace outputs
