// End-to-end on a pseudo-terminal: the interrupt box, its colours, the log line
// and what an unplanned end leaves on disk.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/sandbox.h"
#include "support/terminal.h"

using testing_support::CrLf;
using testing_support::MaskClock;
using testing_support::PtyRun;
using testing_support::Sandbox;
using testing_support::TerminalModel;

namespace {

const char* const kBox[] = {
    "╔════════════════════════════════════════════════════════╗",
    "║    Tarvell v1.01             interrupt box             ║",
    "╠════════════════════════════════════════════════════════╣",
    "║                                                        ║",
    "║ The program has been interrupted by Ctrl-Break         ║",
    "║                                                        ║",
    "║ All the generated files except \"Tarvell.Log\" will be   ║",
    "║ removed from the disk to avoid storing bad files on it.║",
    "║                                                        ║",
    "╚════════════════════════════════════════════════════════╝",
};

TEST(InterruptBox, CtrlBreakDuringTheAttribWarningPause) {
  Sandbox box;
  box.WriteStandIn("arj", "exit 0");  // no attrib: the warning pauses five seconds
  PtyRun run(box.Root(), {"/CFG=tarvell.cfg"}, box.Path("bin"));
  ASSERT_TRUE(run.WaitFor("will be stopped\r\n", 5000));  // the break waits for the next output
  ASSERT_TRUE(run.SignalUntilExit(SIGINT, 200, 15000));
  EXPECT_EQ(run.Finish(), 255);

  TerminalModel screen;
  screen.Feed(run.Output());
  for (int row = 8; row <= 17; ++row) {
    EXPECT_EQ(screen.Text(12, row, 58), kBox[row - 8]) << "row " << row;
    EXPECT_EQ(screen.Text(1, row, 11), std::string(11, ' '));
    EXPECT_EQ(screen.Colour(12, row), 97);  // white
  }
  EXPECT_EQ(screen.Colour(50, 12), 97);
  for (int row : {1, 2, 7, 18, 19, 20}) EXPECT_EQ(screen.Row(row), std::string(80, ' ')) << row;
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 20);
  EXPECT_EQ(screen.Bells(), 1);
  EXPECT_EQ(screen.CurrentColour(), 39);  // the start-up colour again

  EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")),
            CrLf({"", "----------  DAY, Tarvell v1.01", "# hh:mm:ss  begin of run...", "Tarvell v1.01",
                  "# hh:mm:ss  Warning! \"attrib\" not in Dos path...",
                  "# hh:mm:ss  Program halted by operator with \"Ctrl-Break\""}));
}

}  // namespace
