#pragma once
#include <string>
#include <vector>

#include "outputs/run_summary.h"
#include "state/listed_entries.h"

namespace outputs {

// The list as JSON, in the form doc/tarvell-json.schema.json describes: every
// entry as an object in the list's order, then the run's summary; all text in
// UTF-8, the file ended by a line feed.
std::string JsonData(const std::vector<const state::ListedEntry*>& entries, const RunSummary& summary);

}  // namespace outputs
