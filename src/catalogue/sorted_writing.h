#pragma once

namespace catalogue {

// Rewrites the catalogue: the header line, then every entry in slot order.
void WriteSortedCatalogue();

}  // namespace catalogue
