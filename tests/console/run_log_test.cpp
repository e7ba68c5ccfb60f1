/*
 * Fixed clock readings go through the stamp builders and the exact text is compared, so padding,
 * field order and names are all pinned without the real clock.
 */
#include "console/run_log.h"

#include <gtest/gtest.h>

using console::BuildStamp;
using console::DateLineText;
using console::StampKind;
using platform::ClockReading;

namespace {

// Month counts from 1 and dow from 0 for Sunday; nothing here checks that dow fits the date.
ClockReading Reading(int year, int month, int day, int dow, int hour, int minute, int second) {
  ClockReading r;
  r.Year = year;
  r.Month = month;
  r.Day = day;
  r.DayOfWeek = dow;
  r.Hour = hour;
  r.Minute = minute;
  r.Second = second;
  return r;
}

TEST(LogStampText, MondayFourthSeptember1995) {
  ClockReading r = Reading(1995, 9, 4, 1, 9, 5, 3);
  EXPECT_EQ(BuildStamp(StampKind::DayLine, r, 'E'), "----------  Monday 4 Sep 1995, ");
  EXPECT_EQ(BuildStamp(StampKind::TimeOfDay, r, 'E'), "# 09:05:03  ");
  EXPECT_EQ(BuildStamp(StampKind::DateOnly, r, 'E'), "09-04-95");
  // Only the letter differs from the line before: 'E' puts the month first, 'F' the day.
  EXPECT_EQ(BuildStamp(StampKind::DateOnly, r, 'F'), "04-09-95");
  // DateLineText pads the time with blanks where TimeOfDay uses zeros, and leaves the date
  // unpadded.
  EXPECT_EQ(DateLineText(r), "Monday,9/4/1995 -  9- 5- 3");
}

TEST(LogStampText, FebruaryIsFevAndYear2000) {
  ClockReading r = Reading(2000, 2, 29, 2, 23, 59, 58);
  EXPECT_EQ(BuildStamp(StampKind::DayLine, r, 'F'), "----------  Tuesday 29 Fev 2000, ");
  EXPECT_EQ(BuildStamp(StampKind::TimeOfDay, r, 'F'), "# 23:59:58  ");
  EXPECT_EQ(BuildStamp(StampKind::DateOnly, r, 'F'), "29-02-00");
  EXPECT_EQ(DateLineText(r), "Tuesday,2/29/2000 - 23-59-58");
}

TEST(LogStampText, EveryDayAndMonthName) {
  const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  const char* months[] = {"Jan", "Fev", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m) {
    // The weekday cycles apart from the calendar: month 8 gives 7 % 7 = 0, Sunday, so the name
    // must come from DayOfWeek, not from the date.
    ClockReading r = Reading(2026, m, 12, (m - 1) % 7, 0, 0, 0);
    EXPECT_EQ(BuildStamp(StampKind::DayLine, r, 'E'),
              std::string("----------  ") + days[(m - 1) % 7] + " 12 " + months[m - 1] + " 2026, ");
  }
}

}  // namespace
