/*
 * Gathers the run-wide counters and records into one RunSummary as they stand at the call, and
 * formats a clock reading as ISO 8601 text.
 */
#include "outputs/run_summary.h"

#include <cstdio>
#include <cstdlib>

#include "outputs/listed_text.h"
#include "state/entry_index.h"
#include "state/run_counters.h"
#include "state/settings.h"

namespace outputs {

RunSummary SummaryOfRun() {
  RunSummary summary;
  summary.Header = HeaderText(state::Settings.Header);
  summary.Started = state::StartClock;
  summary.Zip = state::ZipCount;
  summary.Arj = state::ArjCount;
  summary.Lzh = state::LzhCount;
  summary.Total = state::EntryCount;
  summary.Directories = state::SearchedDirectories;
  return summary;
}

std::string IsoDateTime(const platform::ClockReading& r) {
  // UtcOffset is in seconds and its sign is printed separately: -12600 gives 210 minutes here and
  // "-03:30" in the text.
  const int32_t offset = std::abs(r.UtcOffset) / 60 % (24 * 60);  // in minutes, less than a day
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u%c%02d:%02d", r.Year, r.Month, r.Day, r.Hour,
                r.Minute, r.Second, r.UtcOffset < 0 ? '-' : '+', offset / 60, offset % 60);
  return text;
}

}  // namespace outputs
