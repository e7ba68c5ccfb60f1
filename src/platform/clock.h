#pragma once
#include <cstdint>

namespace platform {

// One reading of the local date and time.
struct ClockReading {
  uint16_t Year = 0;       // four digits
  uint16_t Month = 0;      // 1..12
  uint16_t Day = 0;        // 1..31
  uint16_t DayOfWeek = 0;  // 0 = Sunday
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  int32_t UtcOffset = 0;  // seconds east of UTC
};

ClockReading ReadClock();

// The time of day as file times are kept: nanoseconds since 1970 (UTC).
int64_t WallClockNanoseconds();

}  // namespace platform
