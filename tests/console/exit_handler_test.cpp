/*
 * Each death test runs its statement in a child process that ends through the exit handler, then
 * the parent reads the log left in the sandbox. The child must change into the sandbox before it
 * opens the log, since the log's name is relative.
 */
#include "console/exit_handler.h"

#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <string>
#include <unistd.h>

#include "console/run_log.h"
#include "support/sandbox.h"

namespace {

// Arms the handler in a working directory with an open run log.
void StartRun(const testing_support::Sandbox& box) {
  // Codes 99 and 98 keep a failed setup apart from the 255 the tests expect.
  if (chdir(box.Root().c_str()) != 0) _exit(99);
  if (!console::TryOpenRunLog()) _exit(98);
  console::ArmExitHandler();
}

// The log must end in CR LF. For "a\r\nb\r\n", end is 4 and start 1, giving "b"; a single line has
// no earlier break and starts at 0.
std::string LastLine(const std::string& log) {
  std::size_t end = log.rfind("\r\n");
  std::size_t start = log.rfind("\r\n", end - 1);
  return log.substr(start == std::string::npos ? 0 : start + 2, end - (start == std::string::npos ? 0 : start + 2));
}

TEST(ExitHandlerDeathTest, TerminateIsARuntimeError) {
  testing_support::Sandbox box;
  EXPECT_EXIT(
      {
        StartRun(box);
        std::terminate();
      },
      ::testing::ExitedWithCode(255), "");
  // Skips the 12 characters of the "# hh:mm:ss  " stamp, which vary by run.
  EXPECT_EQ(LastLine(box.ReadFile("tarvell.log")).substr(12), "Program halted by Runtime error");
}

TEST(ExitHandlerDeathTest, ExhaustedMemoryIsARuntimeError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reports a failed allocation itself";
#else
  testing_support::Sandbox box;
  // An exception leaving the statement would fail the death test, so the process has to end while
  // the 2^62 byte request is being refused.
  EXPECT_EXIT(
      {
        StartRun(box);
        volatile std::size_t huge = static_cast<std::size_t>(1) << 62;
        static_cast<void>(::operator new(huge));
      },
      ::testing::ExitedWithCode(255), "");
  EXPECT_EQ(LastLine(box.ReadFile("tarvell.log")).substr(12), "Program halted by Runtime error");
#endif
}

TEST(ExitHandlerDeathTest, BeforeTheLogIsOpenNothingIsLogged) {
  testing_support::Sandbox box;
  EXPECT_EXIT(
      {
        if (chdir(box.Root().c_str()) != 0) _exit(99);
        console::ArmExitHandler();
        console::ExitHandler(console::TerminationCause::CtrlBreak);
      },
      ::testing::ExitedWithCode(255), "");
  EXPECT_FALSE(box.Exists("tarvell.log"));
}

TEST(ExitHandlerDeathTest, DisarmedHandlerStillEndsWith255AndLogsNothing) {
  testing_support::Sandbox box;
  EXPECT_EXIT(
      {
        StartRun(box);
        console::DisarmExitHandler();
        console::ExitHandler(console::TerminationCause::CtrlBreak);
      },
      ::testing::ExitedWithCode(255), "");
  // StartRun has already created the log, so here it exists but stays empty.
  EXPECT_EQ(box.ReadFile("tarvell.log"), "");
}

}  // namespace
