#pragma once

namespace harvest {

// Walks every DIR line of the configuration file and writes the unsorted
// catalogue; closes the configuration file and the catalogue, and halts with
// exit code 7 when nothing was catalogued.
void HarvestDescriptions();

// True when the closed catalogue holds no byte.
bool CatalogueIsEmpty();

}  // namespace harvest
