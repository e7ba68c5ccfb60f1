#pragma once
// End-to-end test support: the texts a run is expected to write to its log and
// screen, with the clock masked as MaskClock masks it.
#include <string>
#include <vector>

#include "support/sandbox.h"

namespace testing_support {

std::string Blanks(std::size_t count);
// The text with blanks after it up to `width` (a longer text unchanged).
std::string Pad(const std::string& text, std::size_t width);
// A log line with its masked time stamp.
std::string Stamped(const std::string& message);

// The log lines from the begin of the index building to the end of the file
// writing, without their time stamps.
extern const std::vector<std::string> kOrderingLog;

// The stamped lines of the harvest in a log, from its begin line to its end line
// (the whole masked log when it has none).
std::string HarvestLog(const std::string& log);

// The whole masked log of one run that found every archiver: `walk` holds the
// lines between the begin and the end of the search; the counts are those of
// the statistics line.
std::string RunLog(const std::vector<std::string>& walk, int zip, int arj, int lzh, int total);

// The run ended with the interrupt box for an I/O error of errno `code` and
// exit code 255, and the last line of its `log` says so.
void ExpectHaltedByIoError(const RunResult& result, int code, const std::string& log);

}  // namespace testing_support
