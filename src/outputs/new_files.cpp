/*
 * Picks the entries that are new by their own time and builds the list of new files from them. The
 * file's time and the clock reading are both turned into seconds from local calendar fields in the
 * same way, so their difference needs no time zone.
 */
#include "outputs/new_files.h"

#include "outputs/listed_text.h"

namespace outputs {

namespace {
constexpr int64_t kSecondsPerDay = 86400;

// Days since 1 January 1970 of a date of the Gregorian calendar.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // Counts years from March, which puts the leap day at the end of a year. 1 January 1970 becomes
  // year 1969, era 4, year 369 of the era and day 306, and the sum 584388 + 135080 - 719468 is 0.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int64_t LocalSeconds(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
  return DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}
}  // namespace

bool IsNewFile(uint32_t time, const platform::ClockReading& now, int32_t days) {
  const unsigned date = time >> 16, clock = time & 0xFFFF;
  // DOS time stores seconds in steps of two, so a stored 29 means 58.
  const int64_t file = LocalSeconds(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, clock >> 11,
                                    (clock >> 5) & 0x3F, (clock & 0x1F) * 2);
  const int64_t reading = LocalSeconds(now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second);
  // With 1 day, a file 86399 seconds old is new and one of 86400 is not; a later file gives a
  // negative difference and passes.
  return reading - file < days * kSecondsPerDay;
}

std::vector<std::string> NewFilesList(const std::string& header,
                                      const std::vector<const state::ListedEntry*>& entries,
                                      const platform::ClockReading& now, int32_t days) {
  std::vector<const state::ListedEntry*> newEntries;
  std::vector<std::string> lines = {header};
  for (const state::ListedEntry* entry : entries) {
    if (!IsNewFile(entry->Time, now, days)) continue;
    newEntries.push_back(entry);
    lines.insert(lines.end(), entry->Lines.begin(), entry->Lines.end());
  }
  lines.push_back(TotalLine(newEntries));
  return lines;
}

}  // namespace outputs
