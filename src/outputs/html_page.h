#pragma once
#include <string>
#include <vector>

#include "outputs/listed_text.h"
#include "outputs/run_summary.h"
#include "state/listed_entries.h"

namespace outputs {

// The text with &, <, >, " and ' written as character references, so that it
// shows as it stands in an element or an attribute value.
std::string HtmlEscaped(const std::string& utf8);

// The list as one self-contained HTML5 page in UTF-8: the header as title and
// heading, a section for each area code (in the order the codes first come in
// the list) with its entries in the list's order, each with its name, size,
// date and whole description, then the total line and the time of the run. No
// script, no resource from elsewhere; its policy allows neither. Written piece
// by piece.
void WriteHtmlPage(const std::vector<const state::ListedEntry*>& entries, const RunSummary& summary,
                   const TextSink& write);

}  // namespace outputs
