/*
 * Builds the log text a run should leave and checks the log and screen of a run stopped by an I/O
 * error. RunLog puts its lines together from Stamped and the fixed ordering list and ends them
 * with CR LF, so the result can be compared byte for byte with a masked log. HarvestLog does its
 * own masking before it looks for the stamped begin line.
 */
#include "support/expected_log.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace testing_support {

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

std::string Pad(const std::string& text, std::size_t width) {
  return text.size() < width ? text + Blanks(width - text.size()) : text;
}

std::string Stamped(const std::string& message) { return "# hh:mm:ss  " + message; }

const std::vector<std::string> kOrderingLog = {
    "begin of index building...", "end of index building...", "begin of index sorting...",
    "end of index sorting...",    "begin of file writing...", "end of file writing..."};

std::string HarvestLog(const std::string& log) {
  const std::string masked = MaskClock(log);
  const std::size_t begin = masked.find(Stamped("begin of file_id.diz searching..."));
  // The + 2 keeps the CR LF of the end line in the result.
  const std::size_t end = masked.find("\r\n", masked.find("end of file_id.diz searching...")) + 2;
  return begin == std::string::npos ? masked : masked.substr(begin, end - begin);
}

std::string RunLog(const std::vector<std::string>& walk, int zip, int arj, int lzh, int total) {
  std::vector<std::string> lines = {"", "----------  DAY, Tarvell v1.01", Stamped("begin of run..."),
                                    Stamped("begin of file_id.diz searching...")};
  for (const std::string& line : walk) lines.push_back(Stamped(line));
  lines.push_back(Stamped("end of file_id.diz searching..."));
  for (const std::string& line : kOrderingLog) lines.push_back(Stamped(line));
  char stats[128];
  // The count for other is what the total leaves over: zip 2, arj 1 and lzh 1 of a total of 5 give
  // other 1.
  std::snprintf(stats, sizeof stats, "zip: %4d  arj: %4d  lzh: %4d  other: %4d  total: %4d", zip, arj, lzh,
                total - zip - arj - lzh, total);
  lines.push_back(Stamped(stats));
  lines.push_back(Stamped("end of run!"));
  return CrLf(lines);
}

void ExpectHaltedByIoError(const RunResult& result, int code, const std::string& log) {
  EXPECT_EQ(result.exitCode, 255);
  const std::string cause = "I/O Error " + std::to_string(code);
  // "I/O Error 28" has 12 characters, so 7 blanks follow and the right border stays in its column.
  EXPECT_NE(result.screen.find("║ The program has been interrupted by " + Pad(cause, 19) + "║\n"), std::string::npos)
      << result.screen;
  // A stamp takes 12 characters, masked or not, so what follows the last one is the final message.
  EXPECT_EQ(log.substr(log.rfind("# ") + 12), "Program halted by I/O error\r\n") << log;
}

}  // namespace testing_support
