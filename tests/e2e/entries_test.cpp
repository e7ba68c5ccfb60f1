// End-to-end: what the walk takes as an entry and how it shows it: no
// directory is an archive, a DIR line with a control character is refused, C1
// controls never reach the log, and descriptions keep what their limit and the
// code page allow.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/expected_log.h"
#include "support/sandbox.h"

using testing_support::Blanks;
using testing_support::CrLf;
using testing_support::HarvestLog;
using testing_support::MaskClock;
using testing_support::RunResult;
using testing_support::Pad;
using testing_support::Sandbox;
using testing_support::Stamped;

namespace {

// Name, size and date of an entry line of the sandbox's archives, and the two
// blanks before the description.
std::string EntryStart(const std::string& name, std::size_t size) {
  const std::string digits = std::to_string(size);
  return Pad(name, 12) + Blanks(9 - digits.size()) + digits + "  02-29-24  ";
}

const std::string kRunHeader = CrLf({"", "----------  DAY, Tarvell v1.01", "# hh:mm:ss  begin of run..."});

// pkunzip records every archive it gets and leaves what follows the archive's
// first line as its file_id.diz; the area is area/.
struct EntrySandbox : Sandbox {
  EntrySandbox() {
    WriteStandIn("pkunzip", "echo \"$1\" >> '" + Path("calls") + "'\ntail -n +2 \"$1\" > file_id.diz");
    for (const char* name : {"arj", "lha", "attrib"}) WriteStandIn(name, "exit 0");
    MakeDir("area");
  }
  // An archive of `description` with its first line; its size.
  std::size_t Archive(const std::string& name, const std::string& description) const {
    WriteFile("area/" + name, "zip\n" + description);
    SetDate("area/" + name, 2024, 2, 29);
    return 4 + description.size();
  }
};

TEST(Entries, ADirectoryIsNeverAnArchive) {
  // Named like archives, with SCANEXT = N too: a read-only, a hidden and a
  // plain subdirectory, a link to one and a link to /proc.
  for (const char* scanExt : {"Y", "N"}) {
    EntrySandbox box;
    const std::size_t size = box.Archive("GAME.ZIP", "A fine game\r\n");
    for (const char* dir : {"area/RO.ZIP", "area/.HIDDEN.ZIP", "area/SUB.ZIP", "elsewhere"}) box.MakeDir(dir);
    chmod(box.Path("area/RO.ZIP").c_str(), 0555);
    ASSERT_EQ(symlink(box.Path("elsewhere").c_str(), box.Path("area/LINK.ZIP").c_str()), 0);
    ASSERT_EQ(symlink("/proc", box.Path("area/PROC.ZIP").c_str()), 0);
    box.WriteFile("tarvell.cfg", testing_support::ValidConfig({std::string("SCANEXT = ") + scanExt, "DIR = area ARE"}));
    RunResult r = box.Run({"/CFG=tarvell.cfg"});
    EXPECT_EQ(r.exitCode, 0) << scanExt;
    EXPECT_EQ(box.ReadFile("FILES.LST"),
              CrLf({"Files of the week" + Blanks(62) + ".",
                    EntryStart("GAME.ZIP", size) + Pad("A fine game", 43) + " ARE"}))
        << scanExt;
    EXPECT_EQ(box.ReadFile("calls"), box.Path("area/GAME.ZIP") + "\n") << scanExt;
    EXPECT_EQ(HarvestLog(box.ReadFile("tarvell.log")),
              CrLf({Stamped("begin of file_id.diz searching..."), Stamped("searching in area/*.*"),
                    Stamped("end of file_id.diz searching...")}))
        << scanExt;
  }
}

TEST(Entries, ADirLineWithAControlCharacterEndsWithThreeAndKeepsTheList) {
  const std::string message = "line \"Dir\" value is invalid - program halted!";
  struct Case {
    std::string line;
    std::string shown;  // as the screen and the log show it
  } cases[] = {
      {"DIR = area\x1b[31m ARE", "DIR = area?[31m ARE"},
      {std::string("DIR = are\0a ARE", 15), "DIR = are?a ARE"},
      {"DIR = area \x1b[H", "DIR = area ?[H"},  // in the code
      // Past the 82 characters that a key's line is read with: the walk reads 255.
      {"DIR = area/" + std::string(90, 'x') + "\x7f ARE", "DIR = area/" + std::string(90, 'x') + "? ARE"},
  };
  for (const Case& c : cases) {
    EntrySandbox box;
    box.Archive("GAME.ZIP", "A fine game\r\n");
    box.WriteFile("FILES.LST", "last night's list\r\n");
    box.WriteFile("tarvell.cfg", testing_support::ValidConfig({"DIR = area ARE", c.line}));
    RunResult r = box.Run({"/CFG=tarvell.cfg"});
    EXPECT_EQ(r.exitCode, 3) << c.shown;
    EXPECT_EQ(r.screen, "\n" + message + "\ninvalid line: " + c.shown + "\n") << c.shown;
    EXPECT_EQ(MaskClock(box.ReadFile("tarvell.log")),
              kRunHeader + CrLf({Stamped(message), Stamped("invalid line: " + c.shown)}))
        << c.shown;
    EXPECT_EQ(box.ReadFile("FILES.LST"), "last night's list\r\n") << c.shown;
    EXPECT_FALSE(box.Exists("calls")) << c.shown;
  }
}

TEST(Entries, C1ControlsInNamesReachTheLogMasked) {
  EntrySandbox box;
  box.Archive("\xc2\x9b" "2J.ZIP", "never read\r\n");            // U+009B in UTF-8: not listed
  box.WriteFile("area/X\xc2\x9b" "2J\xff.TXT", "no UTF-8: CP437");  // listed, no archive
  box.WriteFile("tarvell.cfg", testing_support::ValidConfig({"SCANEXT = N", "DIR = area ARE"}));
  RunResult r = box.Run({"/CFG=tarvell.cfg"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(HarvestLog(box.ReadFile("tarvell.log")),
            CrLf({Stamped("begin of file_id.diz searching..."), Stamped("searching in area/*.*"),
                  Stamped("unknow compressor for file \"X?2J\xff.TXT  \""),
                  Stamped("name unfit for the list, not listed: ?2J.ZIP"),
                  Stamped("end of file_id.diz searching...")}));
  // The list holds the name's bytes, which CP437 shows as they are.
  EXPECT_NE(box.ReadFile("FILES.LST").find("X\xc2\x9b" "2J\xff.TXT"), std::string::npos);
}

TEST(Entries, DescriptionsKeepTheirLastWordAndNoControlByteFromUtf8) {
  EntrySandbox box;
  // 409 words of nine letters and a last one of six: exactly 4096 characters.
  std::string full;
  for (int i = 0; i < 409; ++i) full += "abcdefghi ";
  full += "ENDWRD";
  ASSERT_EQ(full.size(), 4096u);
  box.Archive("LONG.ZIP", full + "\r\nnot shown\r\n");
  // ☺ • ← § ¶, then the line whose ← used to become an escape that swallowed the H.
  const std::size_t size = box.Archive("PICS.ZIP", "\xe2\x98\xba \xe2\x80\xa2 \xe2\x86\x90 \xc2\xa7 \xc2\xb6 "
                          "\xc3\xa9 x\xe2\x86\x90[Hello world\r\n");
  box.WriteFile("tarvell.cfg", testing_support::ValidConfig({"DIR = area ARE"}));
  RunResult r = box.Run({"/CFG=tarvell.cfg"});
  EXPECT_EQ(r.exitCode, 0);
  const std::string list = box.ReadFile("FILES.LST");
  const std::size_t last = list.find("ENDWRD");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(list.substr(last, 8), "ENDWRD  ");
  EXPECT_EQ(list.find("not shown"), std::string::npos);
  EXPECT_NE(list.find(EntryStart("PICS.ZIP", size) + Pad(":) * <- ? ? \x82 x<-[Hello world", 43) +
                      " ARE\r\n"),
            std::string::npos)
      << list;
  EXPECT_EQ(list.find('\x1b'), std::string::npos);
}

}  // namespace
