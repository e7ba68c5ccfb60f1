#pragma once

namespace catalogue {

// Rewrites the catalogue: the header line, then every entry in slot order,
// releasing each entry once written, and notes the order in state::ListOrder. Leaves the catalogue open for writing and
// the line store open for reading.
void WriteSortedCatalogue();

}  // namespace catalogue
