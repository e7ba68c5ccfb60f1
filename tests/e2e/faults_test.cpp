// End-to-end: failures a user can meet end with their exit codes and leave no
// broken catalogue behind.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "support/expected_log.h"
#include "support/sandbox.h"

using testing_support::CrLf;
using testing_support::RunResult;
using testing_support::Sandbox;

namespace {

constexpr int kEntries = 40;

// A directory of archives without description catalogued with FIRSTCODE 80:
// every catalogue line is 82 characters (84 bytes on disk), every line store
// record 83 bytes, and the log stays short.
struct FaultSandbox : Sandbox {
  FaultSandbox() {
    for (const char* name : {"pkunzip", "arj", "lha", "attrib"}) WriteStandIn(name, "exit 0");
    MakeDir("files");
    for (int i = 0; i < kEntries; ++i) WriteFile("files/F" + std::to_string(100 + i) + ".ZIP", "x");
    WriteFile("tarvell.cfg", CrLf({"FIRSTCODE = 80", "HEADER = List", "UNKNOWNCODE = ???", "COMMENT = none",
                                   "DATE = E", "FILE = FILES.LST", "SORT = N", "FORCEDATE = N",
                                   "ADD_REAL_DATE = N", "SCANEXT = Y", "LZHEXE = N",
                                   "DIR = " + Path("files") + " DEM"}));
  }
  void ExpectHaltedByIoError(const RunResult& r, int code, const std::string& lastPhase) const {
    std::string log = ReadFile("tarvell.log");
    testing_support::ExpectHaltedByIoError(r, code, log);
    EXPECT_EQ(r.screen.substr(r.screen.size() - 4), "╝\n");  // the box ends with a line end
    EXPECT_NE(log.find(lastPhase), std::string::npos);
    EXPECT_FALSE(Exists("FILES.LST"));
    EXPECT_FALSE(Exists("tarvell.tmp"));
    // Nor any temporary list or work directory.
    EXPECT_EQ(List(), (std::vector<std::string>{"bin", "files", "tarvell.cfg", "tarvell.log"}));
  }
};

constexpr long kCatalogueBytes = kEntries * 84L;
constexpr long kLineStoreBytes = kEntries * 83L;

TEST(Faults, NoRoomWhileIndexing) {
  FaultSandbox box;
  ASSERT_EQ(symlink("/dev/full", box.Path("tarvell.tmp").c_str()), 0);
  box.ExpectHaltedByIoError(box.Run({"/CFG=tarvell.cfg"}), 28, "begin of index building...");
}

// The line store is smaller than the catalogue here, so a size limit meets the
// harvest or the rewrite (which adds the header line); /dev/full meets the line store.
TEST(Faults, FileSizeLimitInTheHarvestAndTheRewrite) {
  static_assert(kLineStoreBytes < kCatalogueBytes, "the line store fits under the limit");
  struct Case {
    long limit;
    const char* lastPhase;
  } cases[] = {
      {kCatalogueBytes / 2, "begin of file_id.diz searching..."},
      {kCatalogueBytes + 40, "begin of file writing..."},
  };
  for (const Case& c : cases) {
    FaultSandbox box;
    box.SetFileSizeLimit(c.limit);
    RunResult r = box.Run({"/CFG=tarvell.cfg"});
    box.ExpectHaltedByIoError(r, 27, c.lastPhase);
    std::string log = box.ReadFile("tarvell.log");
    EXPECT_EQ(log.find("end of run!"), std::string::npos) << c.lastPhase;
  }
}

TEST(Faults, CrashingOrKilledArchiverLeavesTheEntryWithoutDescription) {
  for (const char* death : {"kill -SEGV $$", "kill -KILL $$", "exit 3"}) {
    FaultSandbox box;
    box.WriteStandIn("pkunzip", death);
    box.WriteFile("files/GAME.ZIP", "zip");
    RunResult r = box.Run({"/CFG=tarvell.cfg"});
    EXPECT_EQ(r.exitCode, 0) << death;
    std::string catalogue = box.ReadFile("FILES.LST");
    std::size_t game = catalogue.find("GAME.ZIP            3  ");
    ASSERT_NE(game, std::string::npos) << death;
    EXPECT_EQ(catalogue.substr(game + 31, 53), "  none" + std::string(42, ' ') + "???\r\n");
    EXPECT_NE(box.ReadFile("tarvell.log").find("zip:   41  arj:    0  lzh:    0  other:    0  total:   41"),
              std::string::npos);
  }
}

}  // namespace
