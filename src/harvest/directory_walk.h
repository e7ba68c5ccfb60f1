#pragma once
#include <string>

namespace harvest {

// Walks every DIR line of the configuration file and writes the unsorted
// catalogue; closes the configuration file and the catalogue, and halts with
// exit code 7 when nothing was catalogued.
void HarvestDescriptions();

// One DIR line: every selected file the search finds through it gets its entry.
void HarvestDirectory(const std::string& line);

// True when the closed catalogue holds no byte.
bool CatalogueIsEmpty();

}  // namespace harvest
