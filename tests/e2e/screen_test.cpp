// End-to-end on a pseudo-terminal: positions and colours of the fixed screens.
#include <gtest/gtest.h>

#include <string>

#include "support/sandbox.h"
#include "support/terminal.h"

using testing_support::PtyRun;
using testing_support::Sandbox;
using testing_support::TerminalModel;

namespace {

constexpr int kLightGreen = 92, kLightBlue = 94;

std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST(HelpScreen, LinesAndColours) {
  Sandbox box;
  PtyRun run(box.Root(), {"/?"}, box.Path("bin"));
  EXPECT_EQ(run.Finish(), 1);
  TerminalModel screen;
  screen.Feed(run.Output());
  EXPECT_EQ(screen.Row(2), Padded("Tarvell v1.01"));
  EXPECT_EQ(screen.Colour(1, 2), kLightGreen);
  EXPECT_EQ(screen.Row(5), Padded("Usage : Tarvell {/?} | {/CFG=[Path]Config_filename}"));
  EXPECT_EQ(screen.Colour(1, 5), kLightBlue);
  EXPECT_EQ(screen.Row(7).substr(20, 1), ":");
  EXPECT_EQ(screen.Row(8).substr(20, 1), ":");
  for (int row = 10; row <= 17; ++row) EXPECT_EQ(screen.Row(row).substr(15, 1), "=") << row;
  EXPECT_EQ(screen.Colour(12, 17), kLightBlue);
  EXPECT_EQ(screen.CurrentColour(), 97);  // white after the help
  EXPECT_EQ(screen.CursorRow(), 19);
}

TEST(HelpScreen, ADumbTerminalGetsPlainText) {
  Sandbox box;
  PtyRun run(box.Root(), {"/?"}, box.Path("bin"), "dumb");
  EXPECT_EQ(run.Finish(), 1);
  EXPECT_EQ(run.Output().find('\x1b'), std::string::npos);
  EXPECT_EQ(run.Output().substr(0, 16), "\nTarvell v1.01\n\n");
}

TEST(ProgressScreen, ANameNeverSendsControlCharactersToTheTerminal) {
  Sandbox box;
  for (const char* name : {"pkunzip", "arj", "lha", "attrib"}) box.WriteStandIn(name, "exit 0");
  box.MakeDir("files");
  // An uploaded name that would set the terminal's title, and one with a DEL.
  const std::string title = "\x1b]0;X\a.ZIP", del = "D\x7f" "EL.ZIP";
  box.WriteFile("files/" + title, "zip");
  box.WriteFile("files/" + del, "zip");
  // U+009B, the one-character CSI, in a UTF-8 name (not listed) and in a name
  // that is no UTF-8 (listed as CP437, shown masked).
  box.WriteFile("files/\xc2\x9b" "2J.ZIP", "zip");
  box.WriteFile("files/X\xc2\x9b" "2J\xff.ZIP", "zip");
  box.WriteFile("files/GOOD.ZIP", "zip");  // the names above are left out of the list
  box.WriteFile("tarvell.cfg", testing_support::ValidConfig({"DIR = " + box.Path("files") + " DEM"}));
  PtyRun run(box.Root(), {"/CFG=tarvell.cfg"}, box.Path("bin"));
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.Output().find("\x1b]"), std::string::npos);
  EXPECT_EQ(run.Output().find('\a'), std::string::npos);
  EXPECT_EQ(run.Output().find('\x7f'), std::string::npos);
  EXPECT_EQ(run.Output().find("\xc2\x9b"), std::string::npos);
  EXPECT_NE(run.Output().find("X?2J\xff.ZIP"), std::string::npos);
}

}  // namespace

namespace {

TEST(ProgressScreen, ParallelRunsShowTheFilesInTheWalksOrder) {
  // Every screen write of a run with four workers is that of the serial run,
  // the running time aside: the names one by one in the walk's order, each
  // archive's after the one before it. Every other archive is slow.
  Sandbox box;
  box.WriteStandIn("pkunzip", "case \"$1\" in *[02468].ZIP) sleep 0.05;; esac\n"
                              "printf 'A fine game\\r\\n' > file_id.diz");
  for (const char* name : {"arj", "lha", "attrib"}) box.WriteStandIn(name, "exit 0");
  box.MakeDir("files");
  for (int i = 0; i < 24; ++i) box.WriteFile("files/GAME" + std::to_string(i) + ".ZIP", "zip");
  box.WriteFile("files/NOTES.TXT", "text");
  box.WriteFile("tarvell.cfg", testing_support::ValidConfig({"DIR = " + box.Path("files") + " DEM"}));
  auto screenOf = [&box](const char* jobs) {
    PtyRun run(box.Root(), {"/CFG=tarvell.cfg"}, box.Path("bin"), "xterm", {std::string("TARVELL_JOBS=") + jobs});
    EXPECT_EQ(run.Finish(), 0) << jobs;
    std::string output = run.Output();
    const std::size_t at = output.find("Tarvell was running");
    EXPECT_NE(at, std::string::npos) << jobs;
    if (at != std::string::npos) output.erase(at, output.find(')', at) - at);
    return output;
  };
  const std::string serial = screenOf("1");
  EXPECT_LT(serial.find("GAME0.ZIP"), serial.find("GAME9.ZIP"));
  EXPECT_EQ(screenOf("4"), serial);
}

}  // namespace

namespace {

TEST(ProgressScreen, TheCurrentFileIsTheOneTheListWaitsFor) {
  // While the archiver of B.ZIP hangs, the field names B.ZIP: in a serial run,
  // and with four workers when A.ZIP and C.ZIP are done around it.
  for (const char* jobs : {"1", "4"}) {
    Sandbox box;
    box.WriteStandIn("pkunzip", "case \"$1\" in\n"
                                "  */B.ZIP) : > '" + box.Path("hanging") + "'\n"
                                "    while [ ! -e '" + box.Path("release") + "' ]; do sleep 0.02; done;;\n"
                                "  */C.ZIP) : > '" + box.Path("C.done") + "';;\n"
                                "esac\n"
                                "printf 'A fine game\\r\\n' > file_id.diz");
    for (const char* name : {"arj", "lha", "attrib"}) box.WriteStandIn(name, "exit 0");
    box.MakeDir("files");
    for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"}) box.WriteFile(std::string("files/") + name, "zip");
    box.WriteFile("tarvell.cfg", testing_support::ValidConfig({"DIR = " + box.Path("files") + " DEM"}));
    PtyRun run(box.Root(), {"/CFG=tarvell.cfg"}, box.Path("bin"), "xterm", {std::string("TARVELL_JOBS=") + jobs});
    const std::string waitFor = jobs == std::string("1") ? "hanging" : "C.done";
    for (int tries = 0; tries < 500 && !(box.Exists("hanging") && box.Exists(waitFor)); ++tries)
      run.WaitFor("never shown", 10);
    ASSERT_TRUE(box.Exists("hanging") && box.Exists(waitFor)) << jobs;
    run.WaitFor("never shown", 200);  // the screen's writes so far
    TerminalModel screen;
    screen.Feed(run.Output());
    EXPECT_EQ(screen.Text(37, 12, 12), "B.ZIP       ") << jobs;
    box.WriteFile("release", "");
    EXPECT_EQ(run.Finish(), 0) << jobs;
  }
}

}  // namespace
