#pragma once
#include <cstddef>
#include <string>

namespace settings {

// The harvest's archivers at once when TARVELL_JOBS does not say: one per
// processor, at most this many.
constexpr std::size_t kMostDefaultWorkers = 16;
// What TARVELL_JOBS can ask for; a larger number gets this many.
constexpr std::size_t kMostWorkers = 64;

// The number of workers for a TARVELL_JOBS value: a whole number from 1 (the
// serial run) up, cut to kMostWorkers; anything else (unset, empty, 0, not a
// number) gives the default for this many processors.
std::size_t WorkerCount(const std::string& jobsValue, std::size_t processors);

// Sets state::WorkerCount from TARVELL_JOBS and the processors of this machine.
void ReadWorkerCount();

}  // namespace settings
