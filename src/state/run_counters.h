#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace state {

// Written by the run driver at start-up; read by the run driver at the end.
extern int32_t StartSeconds;  // seconds since midnight at start-up
extern int64_t StartTime;     // nanoseconds since 1970 (UTC) at start-up
// The date and time at start-up: written by the run driver; read by the outputs.
extern platform::ClockReading StartClock;

// Archives whose description each archiver was run for. Written by the archiver
// invocation (its counting rules); read by the run driver's statistics line.
extern uint32_t ZipCount;
extern uint32_t ArjCount;
extern uint32_t LzhCount;

}  // namespace state
