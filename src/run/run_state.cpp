/*
 * Defines the run-wide counters, program paths and catalogue state at their starting values, and
 * turns a clock reading into seconds: 1:02:03 gives 3723.
 */
#include "run/run_state.h"

namespace run {

int32_t StartSeconds = 0;
uint16_t ZipCount = 0;
uint16_t ArjCount = 0;
uint16_t LzhCount = 0;
ArchiverProgramsRecord ArchiverPrograms;
platform::TextFile CatalogueFile;
bool CatalogueNamed = false;

int32_t SecondsSinceMidnight(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }

}  // namespace run
