// End-to-end: the harvest over real directories with stand-in archivers that
// record their arguments and leave a file_id.diz (or not), the catalogue written
// from it, the log lines and the exit codes.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/expected_log.h"
#include "support/sandbox.h"

using testing_support::Blanks;
using testing_support::CrLf;
using testing_support::MaskClock;
using testing_support::RunResult;
using testing_support::Pad;
using testing_support::RunLog;
using testing_support::Sandbox;
using testing_support::Stamped;

namespace {

const std::string kRunHeader = CrLf({"", "----------  DAY, Tarvell v1.01", "# hh:mm:ss  begin of run..."});
const std::string kScreenHeader =
    "Tarvell v1.01\nHit <CTRL+BREAK> (as many times as needed) to interrupt the program\n";

// A configuration with FIRSTCODE first, so that COMMENT and HEADER are padded to
// its width; `extra` lines follow.
std::string Config(int firstCode, const std::vector<std::string>& extra) {
  std::vector<std::string> lines = {"FIRSTCODE = " + std::to_string(firstCode),
                                    "HEADER = Files of the week",
                                    "UNKNOWNCODE = ???",
                                    "COMMENT = no description",
                                    "DATE = E",
                                    "FILE = FILES.LST",
                                    "SORT = N",
                                    "FORCEDATE = N",
                                    "ADD_REAL_DATE = N",
                                    "SCANEXT = Y",
                                    "LZHEXE = N"};
  lines.insert(lines.end(), extra.begin(), extra.end());
  return CrLf(lines);
}

// Stand-in archivers: each records its name and arguments in calls.txt (in the
// sandbox: the archivers work in a directory of the run's own), prints to its
// standard output and error, and, when the archive's first line is its own name,
// leaves the rest of the archive as file_id.diz. `extra` runs after, with @ROOT@
// standing for the sandbox's full path.
struct HarvestSandbox : Sandbox {
  explicit HarvestSandbox(std::string extra = std::string()) {
    testing_support::ReplaceRoot(extra, Root());
    for (const char* name : {"pkunzip", "arj", "lha"}) {
      const std::string n = name;
      const std::string calls = " >> '" + Path("calls.txt") + "'";
      WriteStandIn(n, "printf '%s' " + n + calls + "\n"
                      "for a; do printf ' [%s]' \"$a\"" + calls + "; done\n"
                      "echo" + calls + "\n"
                      "echo '" + n + " prints to stdout'; echo '" + n + " prints to stderr' >&2\n"
                      "archive=; prev=; for a; do archive=$prev; prev=$a; done\n"
                      "if [ -f \"$archive\" ] && [ \"$(head -n 1 \"$archive\")\" = " + n + " ]; then\n"
                      "  tail -n +2 \"$archive\" > file_id.diz\n"
                      "fi\n" + extra);
    }
    WriteStandIn("attrib", "echo attrib \"$@\" >> '" + Path("calls.txt") + "'");
    MakeDir("area");
  }
  // The calls are recorded in the order they come, which is the walk's order
  // only with one archiver at a time.
  RunResult Run(const std::vector<std::string>& args) const {
    return Sandbox::Run(args, std::string(), {"TARVELL_JOBS=1"});
  }
  // An archive as the archivers get it: its full path, in brackets.
  std::string Arg(const std::string& relative) const { return "[" + Path(relative) + "]"; }
  // An archive that the named stand-in opens, with this description.
  void Archive(const std::string& path, const std::string& archiver, const std::string& description) const {
    WriteFile(path, archiver + "\n" + description);
  }
};

// The "# hh:mm:ss  " of every stamped line of a log, in order.
std::vector<std::string> StampsOf(const std::string& log) {
  std::vector<std::string> stamps;
  for (std::size_t at = log.find("\r\n# "); at != std::string::npos; at = log.find("\r\n# ", at + 1))
    stamps.push_back(log.substr(at + 2, 12));
  return stamps;
}

TEST(Harvest, CataloguesEveryDirLineWithAndWithoutDescriptions) {
  HarvestSandbox box;
  box.WriteFile("tarvell.cfg", Config(80, {"SCANEXT = N", "; DIR = area OFF", "DIR = area GFX", "dir = more/*.ZIP NEW"}));
  // The worked example: 123456 bytes, its description ended by a Ctrl-Z.
  std::string picview = "pkunzip\nPicView 2.1 - a fast picture viewer for VGA\r\ncards.  Shows GIF and PCX\tfiles.\r\n"
                        "\xdb\xdb\xdb\xdb\xdb\xdb\r\n\x1a";
  picview += std::string(123456 - picview.size(), 'p');
  box.WriteFile("area/PICVIEW.ZIP", picview);
  box.Archive("area/GAME.ARJ", "arj", "A game\r\n");
  box.Archive("area/OLD.LZH", "lha", "");  // an empty file_id.diz: deleted, no description
  box.WriteFile("area/TOOL.EXE", "plain program\n");
  box.WriteFile("area/README.TXT", std::string(2048, 'r'));
  box.Archive("area/game.zip", "pkunzip", "lower case\r\n");
  box.WriteFile("area/a very long name.zip", "pkunzip\nnever read\r\n");
  box.MakeDir("area/sub");      // a plain directory: skipped
  box.MakeDir("area/.hidden");  // a hidden one: skipped too
  box.MakeDir("more");
  box.Archive("more/NEW.ZIP", "pkunzip", "New one\r\n");
  box.Archive("more/NEW.ARJ", "arj", "not in the mask\r\n");
  for (const char* name : {"area/PICVIEW.ZIP", "area/GAME.ARJ", "area/OLD.LZH", "area/TOOL.EXE", "area/README.TXT",
                           "area/game.zip", "area/a very long name.zip", "more/NEW.ZIP"})
    box.SetDate(name, 1995, 3, 15);

  RunResult r = box.Run({"/CFG=tarvell.cfg"});
  EXPECT_EQ(r.exitCode, 0);

  const std::string comment = "  no description" + Blanks(32);
  const std::string date = "  03-15-95";
  EXPECT_EQ(box.ReadFile("FILES.LST"),
            CrLf({
                "Files of the week" + Blanks(64) + ".",
                "TOOL.EXE    " + Blanks(7) + "14" + date + comment + "???",
                "README.TXT  " + Blanks(5) + "2048" + date + comment + "???",
                "PICVIEW.ZIP " + Blanks(3) + "123456" + date + "  " + "PicView 2.1 - a fast picture viewer for VGA" +
                    "  " + " GFX",
                "  cards. Shows GIF and PCX files." + Blanks(45) + "   .",
                "OLD.LZH     " + Blanks(8) + "4" + date + comment + "???",
                "NEW.ZIP     " + Blanks(7) + "17" + date + "  " + Pad("New one", 45) + " NEW",
                // The whole name decides, without regard to case: ZIP above ARJ.
                "game.zip    " + Blanks(7) + "20" + date + "  " + Pad("lower case", 45) + " GFX",
                "GAME.ARJ    " + Blanks(7) + "12" + date + "  " + Pad("A game", 45) + " GFX",
                // A name longer than the name column: on a line of its own.
                "a very long name.zip",
                Blanks(12) + Blanks(7) + "20" + date + "  " + Pad("never read", 45) + " GFX",
            }));

  EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")),
            RunLog({"searching in area/*.*", "unknow compressor for file \"README.TXT  \"",
                    "unknow compressor for file \"TOOL.EXE    \"", "searching in more/*.ZIP"},
                   4, 1, 1, 8));

  EXPECT_EQ(box.ReadFile("calls.txt"),
            "arj [e] [-he] [-y] " + box.Arg("area/GAME.ARJ") + " [file_id.diz]\n"
            "lha [e] " + box.Arg("area/OLD.LZH") + " [file_id.diz]\n"
            "pkunzip " + box.Arg("area/PICVIEW.ZIP") + " [file_id.diz]\n"
            "arj [e] [-he] [-y] " + box.Arg("area/TOOL.EXE") + " [file_id.diz]\n"
            "pkunzip " + box.Arg("area/TOOL.EXE") + " [file_id.diz]\n"
            "pkunzip " + box.Arg("area/a very long name.zip") + " [file_id.diz]\n"
            "pkunzip " + box.Arg("area/game.zip") + " [file_id.diz]\n"
            "pkunzip " + box.Arg("more/NEW.ZIP") + " [file_id.diz]\n");
  EXPECT_FALSE(box.Exists("file_id.diz"));
  // Nothing of the run is left beside the list, the log and the description cache.
  EXPECT_EQ(box.List(), (std::vector<std::string>{"FILES.LST", "area", "bin", "calls.txt", "more", "tarvell.cache",
                                                  "tarvell.cfg", "tarvell.log"}));

  // Nothing of the archivers' output reaches the screen.
  EXPECT_EQ(r.screen.substr(0, kScreenHeader.size()), kScreenHeader);
  EXPECT_EQ(r.screen.find("prints to"), std::string::npos) << r.screen;
}

TEST(Harvest, FileNamesNeverReachAShell) {
  HarvestSandbox box(
      "s=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2 | tr '\\n' ' ')\necho \"$s\" >> @ROOT@/streams.txt");
  box.WriteFile("tarvell.cfg", Config(78, {"DIR = area SHL"}));
  const std::vector<std::string> names = {"$(>X).ZIP", "a;>Y.ZIP", "`>Z`.ZIP", "c|d&e.ZIP", "A B.ZIP"};
  for (const std::string& name : names) {
    box.Archive("area/" + name, "pkunzip", "from " + name + "\r\n");
    box.SetDate("area/" + name, 2001, 7, 4);
  }
  RunResult r = box.Run({"/CFG=tarvell.cfg"});
  EXPECT_EQ(r.exitCode, 0);

  // Only the archiver ran, once per file, with the archive's path as one
  // argument, also when the name holds a blank.
  EXPECT_EQ(box.ReadFile("calls.txt"),
            "pkunzip " + box.Arg("area/$(>X).ZIP") + " [file_id.diz]\n"
            "pkunzip " + box.Arg("area/A B.ZIP") + " [file_id.diz]\n"
            "pkunzip " + box.Arg("area/`>Z`.ZIP") + " [file_id.diz]\n"
            "pkunzip " + box.Arg("area/a;>Y.ZIP") + " [file_id.diz]\n"
            "pkunzip " + box.Arg("area/c|d&e.ZIP") + " [file_id.diz]\n");
  for (const char* made : {"X", "Y.ZIP", "Z", "area/X", "area/Y.ZIP", "area/Z"}) EXPECT_FALSE(box.Exists(made)) << made;
  // Every archiver ran with its standard streams on /dev/null.
  std::string streams;
  for (std::size_t i = 0; i < names.size(); ++i) streams += "/dev/null /dev/null /dev/null \n";
  EXPECT_EQ(box.ReadFile("streams.txt"), streams);

  // SORT = N: the name keys (text before the first full stop, in capitals) in
  // descending order: ` above C above A; "A B" above "$(>X)".
  const std::string date = "  07-04-01  ";
  auto described = [&](const std::string& name) {
    std::string size = std::to_string(8 + 5 + name.size() + 2);
    return Pad(name, 12) + Blanks(9 - size.size()) + size + date + Pad("from " + name, 43) + " SHL";
  };
  EXPECT_EQ(box.ReadFile("FILES.LST"),
            CrLf({"Files of the week" + Blanks(62) + ".", described("`>Z`.ZIP"), described("c|d&e.ZIP"),
                  described("a;>Y.ZIP"), described("A B.ZIP"), described("$(>X).ZIP")}));
  EXPECT_EQ(r.screen.find("prints to"), std::string::npos) << r.screen;
}

TEST(Harvest, NamesThatWouldBreakTheListAreLeftOut) {
  HarvestSandbox box;
  box.WriteFile("tarvell.cfg", Config(78, {"SCANEXT = N", "DIR = area BAD"}));
  for (const char* name : {" LEAD.TXT", "A\rB.ZIP", "C\x1a" "D.ZIP", "OK.TXT", "E\nF.TXT"}) {
    box.WriteFile(std::string("area/") + name, "x");
    box.SetDate(std::string("area/") + name, 1996, 1, 20);
  }
  RunResult r = box.Run({"/CFG=tarvell.cfg"});
  EXPECT_EQ(r.exitCode, 0);
  const std::string entry = "  01-20-96" + Pad("  no description", 46) + "???";
  EXPECT_EQ(box.ReadFile("FILES.LST"), CrLf({"Files of the week" + Blanks(62) + ".",
                                             "OK.TXT      " + Blanks(8) + "1" + entry}));
  const std::string log = MaskClock(box.ReadFile("tarvell.log"));
  for (const char* line : {"name unfit for the list, not listed:  LEAD.TXT", "name unfit for the list, not listed: A?B.ZIP",
                           "name unfit for the list, not listed: C?D.ZIP", "name unfit for the list, not listed: E?F.TXT"})
    EXPECT_NE(log.find(Stamped(line) + "\r\n"), std::string::npos) << line;
}

TEST(Harvest, ForcedDatesArchiveDatesAndTenDigitSizes) {
  HarvestSandbox box;
  box.WriteFile("tarvell.cfg",
                Config(74, {"DATE = F", "FORCEDATE = Y", "ADD_REAL_DATE = Y", "DIR = area FRC"}));
  box.Archive("area/SHORT.ZIP", "pkunzip", "Short text\r\n");
  box.Archive("area/LONG.ZIP", "pkunzip",
              std::string(60, 'x') + "\r\n" + std::string(45, 'y') + "\r\n");  // last line too long for the note
  box.WriteFile("area/BIG.ZIP", "none\n");
  ASSERT_EQ(truncate(box.Path("area/BIG.ZIP").c_str(), 1234567890L), 0);  // sparse
  for (const char* name : {"area/SHORT.ZIP", "area/LONG.ZIP", "area/BIG.ZIP"}) box.SetDate(name, 1996, 1, 20);

  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char today[16];
  strftime(today, sizeof today, "%d-%m-%y", &local);

  RunResult r = box.Run({"/CFG=tarvell.cfg"});
  EXPECT_EQ(r.exitCode, 0);
  const std::string dateLine = "  (Archive date 20-01-96)" + Blanks(49) + " .";
  EXPECT_EQ(box.ReadFile("FILES.LST"),
            CrLf({"Files of the week" + Blanks(58) + ".",
                  "SHORT.ZIP   " + Blanks(7) + "20" + "  " + today + "  " + Pad("Short text", 39) + " FRC",
                  dateLine,
                  "LONG.ZIP    " + Blanks(6) + "117" + "  " + today + "  " + Blanks(39) + " FRC",
                  "  " + std::string(60, 'x') + Blanks(10) + "   .",
                  "  " + std::string(45, 'y') + Blanks(25) + "   .",
                  dateLine,
                  // Ten digits take the first of the two blanks before the date.
                  "BIG.ZIP     1234567890 " + std::string(today) + Pad("  no description", 42) + "???",
                  dateLine}));
}

TEST(Harvest, NothingCataloguedEndsWithSeven) {
  struct Case {
    std::vector<std::string> dirLines;
    std::vector<std::string> searched;  // the log's lines after "searching in "
  } cases[] = {
      {{}, {}},
      {{"DIR = nowhere GAM",            // no such directory
        "DIR = area/README.TXT/x GAM",  // a file where a directory should be
        "DIR = area/new.upl GAM",       // a directory with a full stop, empty
        "DIR=area/*.ARJ GAM",           // nothing matches the mask
        "DIR = area GAM"},              // nothing SCANEXT selects
       {"nowhere/*.*", "area/README.TXT/x", "area/new.upl/*.*", "area/*.ARJ", "area/*.*"}},
  };
  const std::string notSearched[] = {"directory not searched: nowhere/ - No such file or directory",
                                     "directory not searched: area/README.TXT/ - Not a directory"};
  for (const Case& c : cases) {
    HarvestSandbox box;
    box.MakeDir("area/new.upl");
    box.MakeDir("area/sub");
    box.WriteFile("area/README.TXT", "text\r\n");
    box.WriteFile("tarvell.cfg", Config(78, c.dirLines));
    RunResult r = box.Run({"/CFG=tarvell.cfg"});
    EXPECT_EQ(r.exitCode, 7);
    std::vector<std::string> log = {Stamped("begin of file_id.diz searching...")};
    // The screen of the halt says what was searched.
    std::string screen = kScreenHeader;
    std::string searchedScreen;
    for (std::size_t i = 0; i < c.searched.size(); ++i) {
      log.push_back(Stamped("searching in " + c.searched[i]));
      searchedScreen += "searching in " + c.searched[i] + "\n";
      if (i < 2) {
        log.push_back(Stamped(notSearched[i]));
        screen += notSearched[i] + "\n";
        searchedScreen += notSearched[i] + "\n";
      }
    }
    log.push_back(Stamped("end of file_id.diz searching..."));
    log.push_back(Stamped("No file found or no line \"DIR =\" in cfg_file - Program halted!"));
    std::string raw = box.ReadFile("tarvell.log");
    EXPECT_EQ(MaskClock(raw), kRunHeader + CrLf(log));
    // The halt line carries the stamp of the end line.
    std::vector<std::string> stamps = StampsOf(raw);
    ASSERT_GE(stamps.size(), 2u);
    EXPECT_EQ(stamps[stamps.size() - 1], stamps[stamps.size() - 2]);
    EXPECT_EQ(r.screen,
              screen + "\nNo file found or no line \"DIR =\" in cfg_file - Program halted!\n" + searchedScreen);
    // There was no list before, so there is none after (no empty one either).
    EXPECT_FALSE(box.Exists("calls.txt"));
    EXPECT_EQ(box.List(), (std::vector<std::string>{"area", "bin", "tarvell.cfg", "tarvell.log"}));
  }
}

// Root deletes read-only files, so the stand-in makes file_id.diz immutable;
// attrib must clear that before the delete can work.
bool ImmutableFilesWork(const Sandbox& box) {
  box.WriteFile("probe", "x");
  std::string command = "chattr +i '" + box.Path("probe") + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  bool undeletable = unlink(box.Path("probe").c_str()) != 0;
  command = "chattr -i '" + box.Path("probe") + "'";
  if (std::system(command.c_str()) != 0) return false;
  unlink(box.Path("probe").c_str());
  return undeletable;
}

TEST(Harvest, UndeletableDescriptionGoesThroughAttrib) {
  for (bool attribClears : {true, false}) {
    HarvestSandbox box("[ -f file_id.diz ] && chattr +i file_id.diz");
    if (!ImmutableFilesWork(box)) GTEST_SKIP() << "no immutable files here";
    box.WriteStandIn("attrib", "echo attrib \"$@\" >> '" + box.Path("calls.txt") + "'\necho attrib reaches the screen\n" +
                                   (attribClears ? "chattr -i file_id.diz" : ""));
    box.WriteFile("tarvell.cfg", Config(78, {"DIR = area LCK"}));
    box.Archive("area/LOCKED.ZIP", "pkunzip", "Locked description\r\n");
    RunResult r = box.Run({"/CFG=tarvell.cfg"});
    EXPECT_EQ(box.ReadFile("calls.txt"),
              "pkunzip " + box.Arg("area/LOCKED.ZIP") + " [file_id.diz]\nattrib -r file_id.diz\n");
    EXPECT_NE(r.screen.find("attrib reaches the screen\n"), std::string::npos) << r.screen;
    if (attribClears) {
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_FALSE(box.Exists("file_id.diz"));
      EXPECT_NE(box.ReadFile("FILES.LST").find("Locked description"), std::string::npos);
    } else {
      // The second delete fails: an I/O error, and the list being written is
      // removed (there was none before). The file stays in the work directory
      // of the worker.
      EXPECT_EQ(r.exitCode, 255);
      EXPECT_FALSE(box.Exists("FILES.LST"));
      std::string log = MaskClock(box.ReadFile("tarvell.log"));
      EXPECT_NE(log.find(Stamped("Program halted by I/O error")), std::string::npos) << log;
      std::string command = "chattr -i '" + box.Root() + "'/tarvell.*/*/file_id.diz";  // a worker's directory
      EXPECT_EQ(std::system(command.c_str()), 0);
    }
  }
}

}  // namespace
