#pragma once
// Every run-wide record, and the one way to put them all back to their state at
// start-up (the run driver at start, the tests between cases).
#include "state/archive_reader.h"
#include "state/archiver_programs.h"
#include "state/catalogue_file.h"
#include "state/config_file.h"
#include "state/description_cache.h"
#include "state/description_file.h"
#include "state/entry_index.h"
#include "state/harvest_workers.h"
#include "state/listed_entries.h"
#include "state/output_files.h"
#include "state/run_counters.h"
#include "state/run_log.h"
#include "state/settings.h"
#include "state/work_directory.h"

namespace state {

// Closes every run file (failures ignored), releases every index entry and
// gives every record its start-up value.
void ResetRunState();

}  // namespace state
