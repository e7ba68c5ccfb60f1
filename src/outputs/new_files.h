#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "state/listed_entries.h"

namespace outputs {

// True when the file's own date and time (packed DOS, local time) lies less
// than `days` times 24 hours before `now`, as find -mtime -N counts; a file
// dated after `now` is new too.
bool IsNewFile(uint32_t time, const platform::ClockReading& now, int32_t days);

// The list of new files in the list's own form: the header, the lines of every
// entry that is new, in the list's order, and the total line of those entries.
std::vector<std::string> NewFilesList(const std::string& header,
                                      const std::vector<const state::ListedEntry*>& entries,
                                      const platform::ClockReading& now, int32_t days);

}  // namespace outputs
