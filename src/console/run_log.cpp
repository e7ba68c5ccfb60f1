/*
 * Builds the stamps of the run log and writes its lines. LogStamp keeps the clock reading and the
 * stamp text in the shared state, and Stamped puts that text before a message, so WriteStamped
 * repeats the last stamp until another is made. WriteTimed and WriteTimedAt make a new one first.
 * Stamped and bare lines alike go through WriteLogLine, which cuts and flushes them.
 */
#include "console/run_log.h"

#include <cstdio>

#include "platform/short_text.h"
#include "state/run_log.h"
#include "state/settings.h"

namespace console {

const char* const VersionBanner = "Tarvell v" TARVELL_VERSION;

namespace {
constexpr std::size_t kLogLineCapacity = 255;
constexpr std::size_t kStampCapacity = 82;

const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
// Indexed by the month number from 1, so the slot for 0 is empty.
const char* const kMonthNames[13] = {"",    "Jan", "Fev", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char* DayName(unsigned day) { return day < 7 ? kDayNames[day] : ""; }
const char* MonthName(unsigned month) { return month >= 1 && month <= 12 ? kMonthNames[month] : ""; }

// Keeps the last two digits: 7 gives "07" and the year 2024 gives "24".
std::string TwoDigits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", value % 100);
  return text;
}

std::string TwoColumns(unsigned value) { return platform::RightAligned(value, 2); }

// The stamp counts towards the 255 characters. The flush after each line keeps the log up to date
// should the process end early.
void WriteLogLine(const std::string& line) {
  state::RunLog.WriteLine(line.substr(0, kLogLineCapacity));
  state::RunLog.Flush();
}
}  // namespace

bool TryOpenRunLog() {
  // Appending is tried first, so that the lines of earlier runs are kept.
  return state::RunLog.TryOpenAppend(state::RunLogName) || state::RunLog.TryCreate(state::RunLogName);
}

std::string BuildStamp(StampKind kind, const platform::ClockReading& r, char dateForm) {
  std::string text;
  switch (kind) {
    case StampKind::DayLine:
      text = std::string("----------  ") + DayName(r.DayOfWeek) + " " + std::to_string(r.Day) + " " +
             MonthName(r.Month) + " " + std::to_string(r.Year) + ", ";
      break;
    case StampKind::TimeOfDay:
      text = "# " + TwoDigits(r.Hour) + ":" + TwoDigits(r.Minute) + ":" + TwoDigits(r.Second) + "  ";
      break;
    case StampKind::DateOnly:
      text = DateText(r.Year, r.Month, r.Day, dateForm);
      break;
  }
  // Ordinary dates stay far below the cut: the day line of a Wednesday has at most 35 characters.
  return text.substr(0, kStampCapacity);
}

std::string DateLineText(const platform::ClockReading& r) {
  return std::string(DayName(r.DayOfWeek)) + "," + std::to_string(r.Month) + "/" +
         std::to_string(r.Day) + "/" + std::to_string(r.Year) + " - " + TwoColumns(r.Hour) + "-" +
         TwoColumns(r.Minute) + "-" + TwoColumns(r.Second);
}

std::string DateText(unsigned year, unsigned month, unsigned day, char dateForm) {
  const std::string y = TwoDigits(year), m = TwoDigits(month), d = TwoDigits(day);
  return dateForm == 'F' ? d + "-" + m + "-" + y : m + "-" + d + "-" + y;
}

void LogStamp(StampKind kind) {
  state::LastClockReading = platform::ReadClock();
  state::StampText = BuildStamp(kind, state::LastClockReading, state::Settings.DateForm);
}

std::string Stamped(const std::string& message) { return state::StampText + message; }

void WriteStamped(const std::string& message) { WriteLogLine(Stamped(message)); }

void WriteTimed(const std::string& message) {
  LogStamp(StampKind::TimeOfDay);
  WriteStamped(message);
}

// Leaves LastClockReading alone but does replace StampText, so a WriteStamped that follows carries
// this earlier time.
void WriteTimedAt(const platform::ClockReading& reading, const std::string& message) {
  state::StampText = BuildStamp(StampKind::TimeOfDay, reading, state::Settings.DateForm);
  WriteStamped(message);
}

void WriteBare(const std::string& text) { WriteLogLine(text); }

void CloseRunLog() { state::RunLog.Close(); }

}  // namespace console
