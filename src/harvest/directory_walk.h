#pragma once
#include <functional>
#include <string>

#include "platform/dir_search.h"

namespace harvest {

// Walks every DIR line of the configuration file and writes the unsorted
// catalogue; closes the configuration file and the catalogue, and halts with
// exit code 7 when nothing was catalogued, showing what was searched.
void HarvestDescriptions();

// The walk over one search: hands on a log line for every name unfit for the
// list, skips every directory (hidden or read-only ones and links to one too),
// volume labels, "." and "..",
// and hands each other entry with its listed name to `harvestEntry`. A
// directory that could not be read gets a log line with the reason; that line
// is returned too, for the screen (empty when the directory was read).
std::string WalkSearch(
    platform::DirectoryListing& search, const std::string& searchMask,
    const std::function<void(const platform::DirectoryEntry&, const std::string& listedName)>& harvestEntry,
    const std::function<void(const std::string&)>& logLine);

}  // namespace harvest
