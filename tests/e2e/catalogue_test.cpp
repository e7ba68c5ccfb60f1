// End-to-end: the catalogue that a complete run leaves, rewritten in sorted
// order under its header, the end of the run, and the 5000-entry limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/sandbox.h"
#include "support/terminal.h"

using testing_support::CrLf;
using testing_support::MaskClock;
using testing_support::PtyRun;
using testing_support::RunResult;
using testing_support::Sandbox;
using testing_support::TerminalModel;

namespace {

// The text has 17 characters, so 62 blanks and the full stop make 80. With CR LF a line takes 82
// bytes, the unit that the size and offset checks below count in.
const std::string kHeader = "Files of the week" + std::string(62, ' ') + ".";  // padded to FIRSTCODE + 2

// Stand-ins for every external program and a directory of files to catalogue.
struct CatalogueSandbox : Sandbox {
  CatalogueSandbox() {
    for (const char* name : {"attrib", "arj", "lha", "pkunzip"}) WriteStandIn(name, "exit 0");
    MakeDir("files");
  }
  // Takes the settings under test and appends the DIR line for files/, so a caller passes no DIR
  // of its own. It only writes the configuration, which lets a test start the program in another
  // way than RunWith does.
  void Configure(const std::vector<std::string>& extra) {
    std::vector<std::string> lines = extra;
    lines.push_back("DIR = " + Path("files") + " DEM");
    WriteFile("tarvell.cfg", testing_support::ValidConfig(lines));
  }
  RunResult RunWith(const std::vector<std::string>& extra) {
    Configure(extra);
    return Run({"/CFG=tarvell.cfg"});
  }
  // N plain files F00001.TXT and up; each is catalogued without description.
  void PlainFiles(int count) {
    for (int i = 1; i <= count; ++i) {
      char name[32];
      // Five digits with leading zeros make the text order of the names equal to their number
      // order, which the sorted checks rely on.
      std::snprintf(name, sizeof name, "files/F%05d.TXT", i);
      WriteFile(name, "");
    }
  }
  void ExpectNothingLeft() const {
    EXPECT_FALSE(Exists("FILES.LST"));
    EXPECT_FALSE(Exists("tarvell.tmp"));
  }
};

// Three archives whose entries have 2, 1 and 3 lines, catalogued in name order
// ALPHA, BRAVO, CHARLIE and dated 2001, 1985 and 1995.
struct ThreeEntries : CatalogueSandbox {
  ThreeEntries() {
    // The script picks its file_id.diz by the archive name in its arguments. ALPHA's single line
    // is too long for the first entry line and CHARLIE's two lines are filled up anew, so the
    // entry lines below do not match the lines of the file.
    WriteStandIn("pkunzip",
                 "case \"$*\" in\n"
                 "*ALPHA*) printf 'alphaword betaword1 gammawor1 deltawor1 epsilonw1\\r\\n' > file_id.diz ;;\n"
                 "*CHARLIE*) printf 'aaaaaaaa1 aaaaaaaa2 aaaaaaaa3 aaaaaaaa4 aaaaaaaa5 aaaaaaaa6 aaaaaaaa7\\r\\n"
                 "aaaaaaaa8 aaaaaaaa9 aaaaaaa10 aaaaaaa11 aaaaaaa12 aaaaaaa13\\r\\n' > file_id.diz ;;\n"
                 "esac");
    // The lengths of these contents, 3, 9 and 8 bytes, are the sizes in the expected lines;
    // changing a text means changing its line too.
    WriteFile("files/ALPHA.ZIP", "zip");
    WriteFile("files/BRAVO.TXT", "text file");
    WriteFile("files/CHARLIE.ZIP", "zip file");
    // The dates are set after the files are written, because writing would renew them. They make
    // date order (BRAVO, CHARLIE, ALPHA) differ from name order in either direction, and 01 sorts
    // first if only two digits of the year are compared.
    SetDate("files/ALPHA.ZIP", 2001, 6, 15);
    SetDate("files/BRAVO.TXT", 1985, 3, 1);
    SetDate("files/CHARLIE.ZIP", 1995, 12, 24);
  }
  // Every line is FIRSTCODE + 2 = 80 characters long; BRAVO's ends in the
  // blanks of its one-letter code.
  const std::vector<std::string> alpha = {
      "ALPHA.ZIP           3  06-15-01  alphaword betaword1 gammawor1 deltawor1     DEM",
      "  epsilonw1" + std::string(65, ' ') + "   ."};
  // The X is the code for an unknown file type, so these lines hold only for a run configured with
  // UNKNOWNCODE = X.
  const std::vector<std::string> bravo = {
      "BRAVO.TXT           9  03-01-85  no description                              X  "};
  // The description column of the first line is 43 wide: four words of nine letters take 39, and a
  // fifth would need 49. A continuation line holds seven words in 69 characters after its two
  // blanks.
  const std::vector<std::string> charlie = {
      "CHARLIE.ZIP         8  12-24-95  aaaaaaaa1 aaaaaaaa2 aaaaaaaa3 aaaaaaaa4     DEM",
      "  aaaaaaaa5 aaaaaaaa6 aaaaaaaa7 aaaaaaaa8 aaaaaaaa9 aaaaaaa10 aaaaaaa11        .",
      "  aaaaaaa12 aaaaaaa13" + std::string(55, ' ') + "   ."};
};

// Joins whole entries in the order given, so the caller spells out the expected sort order and an
// entry's continuation lines stay with it.
std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> entries) {
  std::vector<std::string> lines = {kHeader};
  for (const auto& entry : entries) lines.insert(lines.end(), entry.begin(), entry.end());
  return lines;
}

// The stamp ("# hh:mm:ss  ") of the first log line holding the text.
std::string StampOf(const std::string& log, const std::string& text) {
  std::size_t at = log.find(text);
  // The text must directly follow its stamp, as the 12 characters before it are returned. A text
  // that is absent or too near the start gives an empty string.
  return at == std::string::npos || at < 12 ? std::string() : log.substr(at - 12, 12);
}

TEST(SortedCatalogue, CompleteRunRewritesTheCatalogueInOrder) {
  ThreeEntries box;
  RunResult r = box.RunWith({"SCANEXT = N", "SORT = D", "UNKNOWNCODE = X"});
  EXPECT_EQ(r.exitCode, 0);
  // By date, the year 2001 last: 2 + 1 + 3 entry lines under the header.
  EXPECT_EQ(box.ReadFile("FILES.LST"), CrLf(Lines({box.bravo, box.charlie, box.alpha})));
  EXPECT_FALSE(box.Exists("tarvell.tmp"));

  const std::string log = box.ReadFile("tarvell.log");
  EXPECT_EQ(MaskClock(log),
            CrLf({"", "----------  DAY, Tarvell v1.01", "# hh:mm:ss  begin of run...",
                  "# hh:mm:ss  begin of file_id.diz searching...",
                  "# hh:mm:ss  searching in " + box.Path("files") + "/*.*",
                  "# hh:mm:ss  unknow compressor for file \"BRAVO.TXT   \"",
                  "# hh:mm:ss  end of file_id.diz searching...", "# hh:mm:ss  begin of index building...",
                  "# hh:mm:ss  end of index building...", "# hh:mm:ss  begin of index sorting...",
                  "# hh:mm:ss  end of index sorting...", "# hh:mm:ss  begin of file writing...",
                  "# hh:mm:ss  end of file writing...",
                  "# hh:mm:ss  zip:    2  arj:    0  lzh:    0  other:    1  total:    3",
                  "# hh:mm:ss  end of run!"}));
  // Read from the raw log, since masking has replaced the times: the statistics line carries the
  // same stamp as the end of writing.
  EXPECT_EQ(StampOf(log, "zip: "), StampOf(log, "end of file writing..."));
  // The running time is the last thing on the screen.
  EXPECT_TRUE(std::regex_search(
      r.screen, std::regex("\nTarvell was running [0-9]+ min and [0-9]+ sec \\(average time per file: +[0-9]+\\.[0-9]s\\)\\.\n$")))
      << r.screen;
}

TEST(SortedCatalogue, NameOrdersAndTheScreenAtTheEnd) {
  // Name descending, then date and name: on a terminal, to see where the last
  // label, count and running time stand.
  struct Case {
    const char* mode;
    std::vector<std::string> lines;
  };
  // This sandbox is never run; it only supplies the expected lines, while each case below runs in
  // a fresh one.
  ThreeEntries expected;
  // No two dates are equal, so DN gives the same order as D alone and its name key decides nothing
  // here.
  const Case cases[] = {{"SORT = N", Lines({expected.charlie, expected.bravo, expected.alpha})},
                        {"SORT = DN", Lines({expected.bravo, expected.charlie, expected.alpha})}};
  for (const Case& c : cases) {
    ThreeEntries box;
    box.Configure({"SCANEXT = N", c.mode, "UNKNOWNCODE = X"});
    PtyRun run(box.Root(), {"/CFG=tarvell.cfg"}, box.Path("bin"));
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_EQ(box.ReadFile("FILES.LST"), CrLf(c.lines)) << c.mode;

    const std::string& out = run.Output();
    std::size_t scan = out.find("scan #"), sort = out.find("sort #"), write = out.find("write #");
    // A label that is missing gives npos, the largest value, so the chain holds only if all three
    // were found, in this order.
    EXPECT_TRUE(scan < sort && sort < write && write != std::string::npos);
    TerminalModel screen;
    screen.Feed(out);
    // Index building cleared the whole row, "file: " label and all.
    EXPECT_EQ(screen.Text(1, 12, 34), std::string(34, ' '));
    // The count is of entries, 3, not of the 6 lines they fill. Label and digit take columns 35 to
    // 42, so the colour checks below look at the first letter and at the digit.
    EXPECT_EQ(screen.Text(35, 12, 8), "write #3");
    EXPECT_EQ(screen.Text(43, 12, 38), std::string(38, ' '));
    EXPECT_EQ(screen.Colour(35, 12), 91);  // light red
    EXPECT_EQ(screen.Colour(42, 12), 93);  // yellow
    EXPECT_EQ(screen.Text(9, 14, 20), "Tarvell was running ");
    EXPECT_EQ(screen.Colour(9, 14), 95);  // light magenta
    EXPECT_EQ(screen.CursorColumn(), 1);
    EXPECT_EQ(screen.CursorRow(), 21);
    EXPECT_EQ(screen.CurrentColour(), 95);  // left at light magenta
  }
}

TEST(SortedCatalogue, FiveThousandEntriesAreAccepted) {
  CatalogueSandbox box;
  // No MAXFILES is configured here, so this is exactly the default limit.
  box.PlainFiles(5000);
  RunResult r = box.RunWith({"SCANEXT = N", "SORT = N"});  // the reverse of the name order found
  EXPECT_EQ(r.exitCode, 0);
  const std::string catalogue = box.ReadFile("FILES.LST");
  EXPECT_EQ(catalogue.size(), 82u + 5000 * 82);
  // Offset 82 is the first byte after the header line; the last 82 bytes are the last entry.
  EXPECT_EQ(catalogue.substr(82, 12), "F05000.TXT  ");
  EXPECT_EQ(catalogue.substr(catalogue.size() - 82, 12), "F00001.TXT  ");
  EXPECT_FALSE(box.Exists("tarvell.tmp"));
  EXPECT_NE(box.ReadFile("tarvell.log").find("zip:    0  arj:    0  lzh:    0  other: 5000  total: 5000\r\n"),
            std::string::npos);
}

TEST(SortedCatalogue, AFiveThousandAndFirstEntryIsRefused) {
  CatalogueSandbox box;
  box.PlainFiles(5001);
  RunResult r = box.RunWith({"SCANEXT = N"});
  EXPECT_EQ(r.exitCode, 5);
  box.ExpectNothingLeft();
  const std::string message = "Too many files (max is 5000) - Program halted!";
  const std::string centred = std::string(16, ' ') + message + std::string(16, ' ');
  // The message has 46 characters, and 16 blanks on each side make 78. Two line ends before it and
  // one after give the 81 characters compared.
  EXPECT_EQ(r.screen.substr(r.screen.size() - 81), "\n\n" + centred + "\n");
  // Only the end of the log is compared. It shows that the limit is met in index building, after
  // the search has finished.
  const std::string tail = CrLf({"# hh:mm:ss  begin of index building...",
                                 "# hh:mm:ss  too many files (max is 5000) - Program halted!"});
  const std::string log = MaskClock(box.ReadFile("tarvell.log"));
  // Without this check a shorter log would make the unsigned subtraction below wrap round, and
  // substr would throw.
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
}

TEST(SortedCatalogue, MaxFilesSetsTheLimit) {
  struct Case {
    const char* key;  // nullptr: no MAXFILES line
    int files, exitCode;
    // The number the message must show, set only for the cases that end with 5.
    const char* limit;
  } cases[] = {
      {"MAXFILES = 3", 3, 0, nullptr},
      {"MAXFILES = 3", 4, 5, "3"},
      {"MAXFILES = 5000", 5001, 5, "5000"},
      {"MAXFILES = 0", 1, 3, nullptr},
      {"MAXFILES = 1000001", 1, 3, nullptr},
  };
  for (const Case& c : cases) {
    CatalogueSandbox box;
    box.PlainFiles(c.files);
    std::vector<std::string> extra = {"SCANEXT = N"};
    if (c.key) extra.push_back(c.key);
    RunResult r = box.RunWith(extra);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.key << " " << c.files;
    const std::string log = MaskClock(box.ReadFile("tarvell.log"));
    if (c.exitCode == 0) {
      EXPECT_EQ(box.ReadFile("FILES.LST").size(), 82u + c.files * 82u);
    }
    if (c.exitCode == 3) {
      EXPECT_NE(log.find("line \"MaxFiles\" value is invalid - program halted!\r\n"), std::string::npos) << c.key;
    }
    // Everything below builds on c.limit, which is null in the other cases and must not reach a
    // std::string.
    if (c.exitCode != 5) continue;
    box.ExpectNothingLeft();
    const std::string message = std::string("Too many files (max is ") + c.limit + ") - Program halted!";
    // Blanks are added in pairs, so an odd length ends at 79: with the limit 3 the message has 43
    // characters and gets 18 blanks on each side. The comparison therefore uses the resulting size
    // instead of a fixed 81.
    std::string centred = message;
    while (centred.size() < 78) centred = " " + centred + " ";
    EXPECT_EQ(r.screen.substr(r.screen.size() - centred.size() - 3), "\n\n" + centred + "\n");
    EXPECT_NE(log.find(std::string("too many files (max is ") + c.limit + ") - Program halted!\r\n"),
              std::string::npos);
  }
}

TEST(SortedCatalogue, TwentyThousandEntries) {
  // Past the old 5000 and the 9999 of the statistics columns, which grow.
  CatalogueSandbox box;
  for (int i = 1; i <= 20000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "files/T%05d.TXT", i);
    box.WriteFile(name, "");
  }
  RunResult r = box.RunWith({"SCANEXT = N", "SORT = N", "MAXFILES = 100000"});
  EXPECT_EQ(r.exitCode, 0);
  const std::string catalogue = box.ReadFile("FILES.LST");
  // This has to hold before the loop, whose last offset is 82 * 20000; a shorter catalogue would
  // put substr out of range.
  ASSERT_EQ(catalogue.size(), 82u + 20000 * 82);
  for (int i = 1; i <= 20000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "T%05d.TXT", 20001 - i);
    ASSERT_EQ(catalogue.substr(82u * i, 10), name);
  }
  EXPECT_FALSE(box.Exists("tarvell.tmp"));
  EXPECT_NE(box.ReadFile("tarvell.log").find("zip:    0  arj:    0  lzh:    0  other: 20000  total: 20000\r\n"),
            std::string::npos);
}

}  // namespace
