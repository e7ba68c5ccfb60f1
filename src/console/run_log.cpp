#include "console/run_log.h"

#include <cstdio>

#include "settings/settings.h"

namespace console {

platform::TextFile RunLog;
const char* const RunLogName = "tarvell.log";
const char* const VersionBanner = "Tarvell v" TARVELL_VERSION;

std::string StampText;
platform::ClockReading LastClockReading;

namespace {
constexpr std::size_t kLogLineCapacity = 255;
constexpr std::size_t kStampCapacity = 82;

const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[13] = {"",    "Jan", "Fev", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char* DayName(unsigned day) { return day < 7 ? kDayNames[day] : ""; }
const char* MonthName(unsigned month) { return month >= 1 && month <= 12 ? kMonthNames[month] : ""; }

std::string TwoDigits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", value % 100);
  return text;
}

std::string TwoColumns(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%2u", value);
  return text;
}

void WriteLogLine(const std::string& line) {
  RunLog.WriteLine(line.substr(0, kLogLineCapacity));
  RunLog.Flush();
}
}  // namespace

bool TryOpenRunLog() { return RunLog.TryOpenAppend(RunLogName) || RunLog.TryCreate(RunLogName); }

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
    case StampKind::DateOnly: {
      std::string month = TwoDigits(r.Month), day = TwoDigits(r.Day), year = TwoDigits(r.Year);
      text = dateForm == 'F' ? day + "-" + month + "-" + year : month + "-" + day + "-" + year;
      break;
    }
  }
  return text.substr(0, kStampCapacity);
}

std::string DateLineText(const platform::ClockReading& r) {
  return std::string(DayName(r.DayOfWeek)) + "," + std::to_string(r.Month) + "/" +
         std::to_string(r.Day) + "/" + std::to_string(r.Year) + " - " + TwoColumns(r.Hour) + "-" +
         TwoColumns(r.Minute) + "-" + TwoColumns(r.Second);
}

void LogStamp(StampKind kind) {
  LastClockReading = platform::ReadClock();
  StampText = BuildStamp(kind, LastClockReading, settings::Settings.DateForm);
}

void WriteStamped(const std::string& message) { WriteLogLine(StampText + message); }

void WriteTimed(const std::string& message) {
  LogStamp(StampKind::TimeOfDay);
  WriteStamped(message);
}

void WriteBare(const std::string& text) { WriteLogLine(text); }

void CloseRunLog() { RunLog.Close(); }

}  // namespace console
