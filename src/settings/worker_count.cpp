/*
 * Chooses the number of harvest workers: a usable value in the environment wins, otherwise the
 * processor count decides, under a limit of its own.
 */
#include "settings/worker_count.h"

#include <algorithm>

#include "platform/environment.h"
#include "state/harvest_workers.h"

namespace settings {

namespace {
constexpr const char* kJobsVariable = "TARVELL_JOBS";
}  // namespace

std::size_t WorkerCount(const std::string& jobsValue, std::size_t processors) {
  const bool digitsOnly = !jobsValue.empty() && jobsValue.find_first_not_of("0123456789") == std::string::npos;
  if (digitsOnly) {
    std::size_t value = 0;
    for (char digit : jobsValue) {
      value = value * 10 + static_cast<std::size_t>(digit - '0');
      // Tested after each digit, so a very long number stops at the limit before it can overflow.
      if (value > kMostWorkers) return kMostWorkers;
    }
    // "0" or "000" falls through to the processor count.
    if (value > 0) return value;
  }
  return std::clamp<std::size_t>(processors, 1, kMostDefaultWorkers);
}

void ReadWorkerCount() {
  state::WorkerCount = WorkerCount(platform::EnvironmentValue(kJobsVariable), platform::ProcessorCount());
}

}  // namespace settings
