#pragma once
#include <functional>
#include <string>

#include "platform/dir_search.h"

namespace harvest {

// Walks every DIR line of the configuration file and writes the unsorted
// catalogue; closes the configuration file and the catalogue, and halts with
// exit code 7 when nothing was catalogued.
void HarvestDescriptions();

// The walk over one search: hands on a log line for every name the search
// passed over ("name too long") and every name unfit for the catalogue, skips
// directories, volume labels, "." and "..", and hands each other entry to
// `harvestEntry`.
void WalkSearch(platform::DirectoryListing& search, const std::string& searchMask,
                const std::function<void(const platform::DirectoryEntry&)>& harvestEntry,
                const std::function<void(const std::string&)>& logLine);

}  // namespace harvest
