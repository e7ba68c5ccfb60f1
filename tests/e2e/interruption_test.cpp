// End-to-end on a pseudo-terminal: the interrupt box, its colours, the log line
// and what an unplanned end leaves on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>
#include <string>

#include "support/sandbox.h"
#include "support/terminal.h"

using testing_support::CrLf;
using testing_support::MaskClock;
using testing_support::PtyRun;
using testing_support::Sandbox;
using testing_support::TerminalModel;

namespace {

// The warning's screen text is out before its log line is written, and a break
// that arrives in between is acted on at once: wait for the log line, so that
// the break falls into the warning's pause.
bool WaitForTheAttribWarningLogged(const Sandbox& box) {
  for (int tries = 0; tries < 500; ++tries) {
    if (box.ReadFile("tarvell.log").find("Warning! \"attrib\" not in Dos path...") != std::string::npos) return true;
    usleep(10000);
  }
  return false;
}

const char* const kBoxRows[] = {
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
  ASSERT_TRUE(run.WaitFor("will be stopped\r\n", 5000));
  ASSERT_TRUE(WaitForTheAttribWarningLogged(box));  // the break waits for the next output
  ASSERT_TRUE(run.SignalUntilExit(SIGINT, 200, 15000));
  EXPECT_EQ(run.Finish(), 255);

  TerminalModel screen;
  screen.Feed(run.Output());
  for (int row = 8; row <= 17; ++row) {
    EXPECT_EQ(screen.Text(12, row, 58), kBoxRows[row - 8]) << "row " << row;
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


TEST(InterruptBox, BreakAtTheCatalogueCreationFailureKeepsWhatWasThere) {
  // The break waits through the attrib warning's pause and is acted on at the
  // creation failure's message; the name the run could not create is not its own.
  Sandbox box;
  box.WriteStandIn("arj", "exit 0");
  box.WriteFile("tarvell.cfg", testing_support::ValidConfig());
  ASSERT_EQ(symlink("nodir/FILES.LST", box.Path("FILES.LST").c_str()), 0);  // not creatable
  PtyRun run(box.Root(), {"/CFG=tarvell.cfg"}, box.Path("bin"));
  ASSERT_TRUE(run.WaitFor("will be stopped\r\n", 5000));
  ASSERT_TRUE(WaitForTheAttribWarningLogged(box));
  run.Signal(SIGINT);
  EXPECT_EQ(run.Finish(), 255);
  char target[64] = {};
  EXPECT_GT(readlink(box.Path("FILES.LST").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "nodir/FILES.LST");
}

// A sandbox with stand-in archivers and a directory of files to catalogue.
struct HarvestSandbox : Sandbox {
  HarvestSandbox() {
    WriteStandIn("attrib", "exit 0");
    WriteStandIn("arj", "exit 0");
    WriteStandIn("lha", "exit 0");
    MakeDir("files");
  }
  void Configure(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> lines = extra;
    lines.push_back("DIR = " + Path("files") + " DEM");
    WriteFile("tarvell.cfg", testing_support::ValidConfig(lines));
  }
  PtyRun* Start() { return new PtyRun(Root(), {"/CFG=tarvell.cfg"}, Path("bin")); }
  // Neither a catalogue (there was none before) nor the line store, a temporary
  // list or the work directory is left.
  void ExpectNothingLeft() {
    EXPECT_FALSE(Exists("FILES.LST"));
    EXPECT_FALSE(Exists("tarvell.tmp"));
    EXPECT_EQ(List(), (std::vector<std::string>{"bin", "files", "tarvell.cfg", "tarvell.log"}));
  }
  // The list of the last good run stays byte for byte, and nothing else is left.
  void ExpectLastListKept(const std::string& list) {
    EXPECT_EQ(ReadFile("FILES.LST"), list);
    EXPECT_EQ(List(), (std::vector<std::string>{"FILES.LST", "bin", "files", "tarvell.cfg", "tarvell.log"}));
  }
  std::string LastLogLine() {
    std::string log = ReadFile("tarvell.log");
    std::size_t end = log.rfind("\r\n");
    std::size_t start = log.rfind("\r\n", end - 1);
    return log.substr(start + 2, end - start - 2).substr(12);  // without the stamp
  }
};

TerminalModel ScreenOf(const PtyRun& run) {
  TerminalModel screen;
  screen.Feed(run.Output());
  return screen;
}

TEST(Interruption, BreakOrTerminateDuringTheHarvest) {
  struct Case {
    int signal;
    const char* boxRow;
    const char* logLine;
  } cases[] = {{SIGINT, kBoxRows[4], "Program halted by operator with \"Ctrl-Break\""},
               {SIGTERM, "║ The program has been interrupted by signal SIGTERM     ║", "Program halted by signal SIGTERM"},
               {SIGHUP, "║ The program has been interrupted by signal SIGHUP      ║", "Program halted by signal SIGHUP"}};
  for (const Case& c : cases) {
    const int signal = c.signal;
    HarvestSandbox box;
    // Sent again and again: the first one ends the run, between two archivers or
    // while one runs.
    box.WriteStandIn("pkunzip", "printf 'A game\\r\\n' > file_id.diz");
    for (int i = 0; i < 1000; ++i) box.WriteFile("files/GAME" + std::to_string(i) + ".ZIP", "zip");
    box.Configure();
    std::unique_ptr<PtyRun> run(box.Start());
    ASSERT_TRUE(run->WaitFor("GAME1", 10000));
    ASSERT_TRUE(run->SignalUntilExit(signal, 7, 60000));
    EXPECT_EQ(run->Finish(), 255);
    TerminalModel screen = ScreenOf(*run);
    EXPECT_EQ(screen.Text(12, 12, 58), c.boxRow);
    EXPECT_EQ(box.LastLogLine(), c.logLine);
    box.ExpectNothingLeft();
  }
}

TEST(Interruption, NoRoomForTheCatalogue) {
  HarvestSandbox box;
  box.WriteStandIn("pkunzip", "printf 'A game\\r\\n' > file_id.diz");
  box.WriteFile("files/GAME.ZIP", "zip");
  box.Configure();
  ASSERT_EQ(symlink("/dev/full", box.Path("FILES.LST").c_str()), 0);
  std::unique_ptr<PtyRun> run(box.Start());
  EXPECT_EQ(run->Finish(), 255);
  TerminalModel screen = ScreenOf(*run);
  EXPECT_EQ(screen.Text(12, 12, 58), "║ The program has been interrupted by I/O Error 28       ║");
  EXPECT_EQ(box.LastLogLine(), "Program halted by I/O error");
  // A catalogue that is no regular file gets the finished list at the end and
  // is never erased: the link stays as it was.
  char target[64] = {};
  EXPECT_GT(readlink(box.Path("FILES.LST").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "/dev/full");
  EXPECT_EQ(box.List(), (std::vector<std::string>{"FILES.LST", "bin", "files", "tarvell.cfg", "tarvell.log"}));
}

// The console blocks once the test stops reading the terminal, so a signal sent
// then is acted on inside the phase whose label was seen last.
TEST(Interruption, DuringIndexBuildingSortingAndWriting) {
  // The last log line before the halt: the phase's own, or, when the terminal
  // filled in the middle of the label itself, the line before the label (index
  // building and the writing show their label before their first log line).
  // The merge sort of 5000 entries, well under a millisecond with only its 13
  // pass numbers, may also be over before the break is acted on: at the
  // writing's label or at its first number.
  struct Case {
    const char* label;
    std::vector<std::string> lastLogLines;
  } cases[] = {{"scan #", {"begin of index building...", "end of file_id.diz searching..."}},
               {"sort #", {"begin of index sorting...", "end of index sorting...", "begin of file writing..."}},
               {"write #", {"begin of file writing...", "end of index sorting..."}}};
  for (const Case& c : cases) {
    HarvestSandbox box;
    box.WriteStandIn("pkunzip", "exit 0");
    // 5000 plain files, the most the index takes, so that each phase writes far
    // more progress output than a terminal buffers. Each gets an entry without
    // description; their names come in ascending order, the reverse of SORT = N.
    for (int i = 0; i < 5000; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "F%07d.TXT", i);
      box.WriteFile(std::string("files/") + name, "");
    }
    box.Configure({"SCANEXT = N", "SORT = N"});
    const std::string lastList = "Last week's list\r\nOLD.ZIP\r\n";
    box.WriteFile("FILES.LST", lastList);
    std::unique_ptr<PtyRun> run(box.Start());
    ASSERT_TRUE(run->WaitFor(c.label, 60000)) << c.label;
    run->Signal(SIGINT);
    EXPECT_EQ(run->Finish(), 255);
    std::string log = box.ReadFile("tarvell.log");
    std::size_t halted = log.rfind("Program halted by operator");
    ASSERT_NE(halted, std::string::npos) << c.label;
    std::size_t before = log.rfind("\r\n", halted - 14);
    std::size_t start = log.rfind("\r\n", before - 1) + 2;
    const std::string last = log.substr(start + 12, before - start - 12);
    EXPECT_NE(std::find(c.lastLogLines.begin(), c.lastLogLines.end(), last), c.lastLogLines.end()) << last;
    box.ExpectLastListKept(lastList);
  }
}

TEST(Interruption, PlannedExitsShowNoBox) {
  HarvestSandbox fourBox;
  fourBox.Configure({"FILE = nodir/FILES.LST"});
  std::unique_ptr<PtyRun> four(fourBox.Start());
  EXPECT_EQ(four->Finish(), 4);
  EXPECT_EQ(four->Output().find("interrupt box"), std::string::npos);
  EXPECT_EQ(ScreenOf(*four).Text(1, 2, 22), "Impossible to create \"");

  HarvestSandbox sevenBox;
  sevenBox.WriteStandIn("pkunzip", "exit 0");
  sevenBox.Configure();  // an empty directory: nothing catalogued
  std::unique_ptr<PtyRun> seven(sevenBox.Start());
  EXPECT_EQ(seven->Finish(), 7);
  EXPECT_EQ(seven->Output().find("interrupt box"), std::string::npos);
  sevenBox.ExpectNothingLeft();  // no empty catalogue: the run leaves none, as there was none
}

}  // namespace
