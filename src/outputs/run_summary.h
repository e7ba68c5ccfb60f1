#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "state/listed_entries.h"

namespace outputs {

// What the page and the data tell of the run beside its entries.
struct RunSummary {
  std::string Header;  // HeaderText, as the list holds it (CP437)
  platform::ClockReading Started;
  // The counts of the statistics line.
  uint32_t Zip = 0, Arj = 0, Lzh = 0;
  int32_t Total = 0;
  std::vector<state::SearchedDirectory> Directories;
};

// The summary of this run, from the run-wide records.
RunSummary SummaryOfRun();

// The start of the run in ISO 8601 with its offset from UTC:
// "2026-12-25T23:30:00+01:00".
std::string IsoDateTime(const platform::ClockReading& reading);

}  // namespace outputs
