#pragma once

namespace harvest {

// Walks every DIR line of the configuration file and writes the unsorted
// catalogue; halts with exit code 7 when nothing was catalogued.
void HarvestDescriptions();

}  // namespace harvest
