/*
 * Reads the system's real-time clock, either split into local calendar fields or as one count of
 * nanoseconds.
 */
#include "platform/clock.h"

#include <time.h>

namespace platform {

ClockReading ReadClock() {
  time_t now = ::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  ClockReading r;
  r.Year = static_cast<uint16_t>(local.tm_year + 1900);
  r.Month = static_cast<uint16_t>(local.tm_mon + 1);
  r.Day = static_cast<uint16_t>(local.tm_mday);
  r.DayOfWeek = static_cast<uint16_t>(local.tm_wday);
  r.Hour = static_cast<uint16_t>(local.tm_hour);
  r.Minute = static_cast<uint16_t>(local.tm_min);
  // A leap second can read 60; it is held at 59.
  r.Second = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  r.UtcOffset = static_cast<int32_t>(local.tm_gmtoff);
  return r;
}

int64_t WallClockNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Widened to 64 bits before multiplying; 1 s and 500000000 ns give 1500000000.
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace platform
