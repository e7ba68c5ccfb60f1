#pragma once
#include <string>
#include <vector>

#include "outputs/listed_text.h"
#include "outputs/run_summary.h"
#include "state/listed_entries.h"

namespace outputs {

// The list as JSON, in the form doc/tarvell-json.schema.json describes: every
// entry as an object on a line of its own, in the list's order, then the run's
// summary; all text in UTF-8, the file ended by a line feed. Written piece by
// piece, so that no more than one entry's text is held at a time.
void WriteJsonData(const std::vector<const state::ListedEntry*>& entries, const RunSummary& summary,
                   const TextSink& write);

}  // namespace outputs
