#pragma once
#include <cstdint>
#include <string>

namespace run {

// The program's entry: runs every phase in order; never returns.
[[noreturn]] void RunDriver(int argc, char** argv);

// The pieces of the end of the run that need no clock or file.
int32_t ElapsedSeconds(int32_t startSeconds, int32_t endSeconds);
std::string StatisticsLine(uint32_t zip, uint32_t arj, uint32_t lzh, int32_t entryCount);
std::string AverageText(int32_t elapsed, int32_t entryCount);
std::string RunningTimeLine(int32_t elapsed, int32_t entryCount);

}  // namespace run
