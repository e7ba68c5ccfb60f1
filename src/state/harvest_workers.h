#pragma once
#include <cstddef>

#include "platform/worker_pool.h"

namespace state {

// How many archivers the harvest runs at once (1: one after the other). Set by
// the run driver from TARVELL_JOBS; read by the harvest.
extern std::size_t WorkerCount;

// The harvest's workers while the harvest runs, else null. Made and stopped by
// the harvest; the exit handler stops them before its cleanup, so that no
// archiver is left running and no worker touches a file the cleanup removes.
extern platform::WorkerPool* HarvestWorkers;

}  // namespace state
