#pragma once
#include <string>

#include "platform/clock.h"
#include "platform/text_file.h"

namespace state {

// The run log "tarvell.log": one block of lines per run, appended to across
// runs. Opened and written by the run log operations; closed by the run log
// or by the exit handler.
extern platform::TextFile RunLog;
extern const char* const RunLogName;

// The stamp most recently built (at most 82 characters) and the clock reading it
// was built from. Written by LogStamp; read by every stamped log line, by the
// entry date of a forced date and by archiver discovery's date line.
extern std::string StampText;
extern platform::ClockReading LastClockReading;

}  // namespace state
