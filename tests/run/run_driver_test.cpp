/*
 * Checks the texts and sums reported at the end of a run: counts by type, running time, average
 * and elapsed seconds. They are functions of their arguments alone, so fixed numbers suffice and
 * no clock is read.
 */
#include "run/run_driver.h"

#include <gtest/gtest.h>

namespace {

TEST(EndOfRun, StatisticsLineColumns) {
  // "other" is what the total leaves over: 24 - 12 - 3 - 0 = 9. Each number is right-aligned in
  // five columns.
  EXPECT_EQ(run::StatisticsLine(12, 3, 0, 24), "zip:   12  arj:    3  lzh:    0  other:    9  total:   24");
  EXPECT_EQ(run::StatisticsLine(0, 0, 0, 5000), "zip:    0  arj:    0  lzh:    0  other: 5000  total: 5000");
  // "other" may be negative when an archive was counted but not catalogued.
  EXPECT_EQ(run::StatisticsLine(3, 0, 0, 1), "zip:    3  arj:    0  lzh:    0  other:   -2  total:    1");
  EXPECT_EQ(run::StatisticsLine(65535, 0, 0, 70000),
            "zip: 65535  arj:    0  lzh:    0  other: 4465  total: 70000");
  // Past 65535 the counts go on: the columns simply grow.
  EXPECT_EQ(run::StatisticsLine(70000, 200000, 65536, 1000000),
            "zip: 70000  arj: 200000  lzh: 65536  other: 664464  total: 1000000");
}

TEST(EndOfRun, RunningTimeLine) {
  struct Case {
    int elapsed, entries;
    const char* line;
  } cases[] = {
      {125, 24, "Tarvell was running 2 min and 5 sec (average time per file: 5.2s)."},
      {59, 1, "Tarvell was running 0 min and 59 sec (average time per file: 59.0s)."},
      {60, 1, "Tarvell was running 1 min and 0 sec (average time per file: 60.0s)."},
  };
  // 125 seconds split into 2 * 60 + 5, and 125 / 24 = 5.208 gives 5.2.
  for (const Case& c : cases) EXPECT_EQ(run::RunningTimeLine(c.elapsed, c.entries), c.line) << c.elapsed;
}

TEST(EndOfRun, AverageRoundsHalfAwayFromZero) {
  EXPECT_EQ(run::AverageText(1, 4), "0.3");     // 0.25
  EXPECT_EQ(run::AverageText(-1, 4), "-0.3");   // -0.25
  EXPECT_EQ(run::AverageText(1, 25), "0.0");    // 0.04
  // 12.96 rounds up and carries into the whole part.
  EXPECT_EQ(run::AverageText(1296, 100), "13.0");
  EXPECT_EQ(run::AverageText(600, 1), "600.0");
}

TEST(EndOfRun, ElapsedAcrossMidnight) {
  EXPECT_EQ(run::ElapsedSeconds(100, 225), 125);
  // A smaller end time means midnight has passed: 86400 - 86390 + 5 = 15. Equal times give 0, not
  // a whole day.
  EXPECT_EQ(run::ElapsedSeconds(86390, 5), 15);
  EXPECT_EQ(run::ElapsedSeconds(5, 5), 0);
}

}  // namespace
