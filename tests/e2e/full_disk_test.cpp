// End-to-end: a disk that fills up under the run. An archiver that cannot
// write file_id.diz says so with its exit status, and the run ends as when
// Tarvell's own writes fail: the interrupt box with the errno, exit 255, the
// last good list kept, instead of a list whose entries lost their descriptions.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/expected_log.h"
#include "support/sandbox.h"

using testing_support::RunResult;
using testing_support::Sandbox;
using testing_support::ValidConfig;

namespace fs = std::filesystem;

namespace {

const std::string kStandins = testing_support::StandinsDirectory() + ":/usr/bin:/bin";
const std::string kOldList = "last night's good list\r\n";

// A tmpfs of `size` mounted on a directory for the test's life.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::string& path, const std::string& size) : path_(path) {
    mounted_ = mount("tarvell-test", path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallTmpfs() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

// An area with one archive, the list in lists/ (the last good one there) and
// the run in work/.
struct FullDiskSandbox : Sandbox {
  FullDiskSandbox() {
    MakeDir("files");
    MakeDir("lists");
    MakeDir("stage");
    MakeDir("work");
    SetWorkingDirectory("work");
    WriteFile("tarvell.cfg", ValidConfig({"FILE = " + Path("lists/FILES.LST"), "DIR = " + Path("files") + " GAM"}));
  }
  void WriteOldList() const { WriteFile("lists/FILES.LST", kOldList); }
  // GAME.ZIP, made with zip, holding a FILE_ID.DIZ of `lines` lines.
  void MakeGame(int lines) const {
    std::string diz;
    for (int i = 0; i < lines; ++i) diz += "A game with a long description, line " + std::to_string(i) + "\r\n";
    WriteFile("stage/FILE_ID.DIZ", diz);
    ASSERT_EQ(std::system(("cd '" + Path("stage") + "' && zip -q -0 -X '" + Path("files/GAME.ZIP") + "' FILE_ID.DIZ")
                              .c_str()),
              0);
  }
  // Fills the directory until about `room` bytes are left (none: full).
  void Fill(const std::string& dir, long room) const {
    const long bytes = room > 0 ? static_cast<long>(fs::space(Path(dir)).available) - room : 1L << 30;
    const std::string command =
        "head -c " + std::to_string(bytes) + " /dev/zero >'" + Path(dir + "/fill") + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
    }
  }
  RunResult RunTarvell(const std::string& path) const { return Run({"/CFG=" + Path("tarvell.cfg")}, path); }
  void ExpectHaltedByIoError(const RunResult& r, int code) const {
    testing_support::ExpectHaltedByIoError(r, code, ReadFile("work/tarvell.log"));
    EXPECT_EQ(ReadFile("lists/FILES.LST"), kOldList);
    for (const std::string& name : List("lists")) EXPECT_TRUE(name == "FILES.LST" || name == "fill") << name;
  }
};

// The write-failure statuses, from a scripted archiver: each stands for one
// errno; any other status is no failure of the run.
TEST(FullDisk, WriteFailureStatusOfAnArchiverEndsTheRun) {
  const struct {
    int status;
    int code;  // the errno shown; 0: the run ends well
  } cases[] = {{100, 28}, {101, 122}, {102, 5}, {99, 0}, {103, 0}, {1, 0}};
  for (const auto& c : cases) {
    FullDiskSandbox box;
    box.WriteOldList();
    for (const char* name : {"pkunzip", "arj", "lha", "attrib"}) box.WriteStandIn(name, "exit 1");
    box.WriteStandIn("pkunzip", "exit " + std::to_string(c.status));
    box.WriteFile("files/GAME.ZIP", "zip");
    box.WriteFile("files/OTHER.ZIP", "zip");
    const RunResult r = box.RunTarvell("");
    SCOPED_TRACE("exit " + std::to_string(c.status));
    if (c.code != 0) {
      box.ExpectHaltedByIoError(r, c.code);
    } else {
      EXPECT_EQ(r.exitCode, 0) << r.screen;
      EXPECT_NE(box.ReadFile("lists/FILES.LST").find("GAME.ZIP"), std::string::npos);
    }
    // A good run leaves its description cache too.
    const std::vector<std::string> left =
        c.code != 0 ? std::vector<std::string>{"tarvell.log"} : std::vector<std::string>{"tarvell.cache", "tarvell.log"};
    EXPECT_EQ(box.List("work"), left);
  }
}

// Root only: a small tmpfs as the working directory (file_id.diz does not fit,
// the stand-in ends with 100) and as the list's directory (the new list does
// not fit). Through the long-lived reader nothing is written to the working
// directory: there the full disk costs no description; the stand-ins' road is
// taken with a copy of them on PATH, which gets no reader.
TEST(FullDisk, FullWorkingDirectoryAndFullListDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: mounts a small tmpfs";
  for (const char* full : {"work", "lists"}) {
    SCOPED_TRACE(full);
    FullDiskSandbox box;
    SmallTmpfs tmpfs(box.Path(full), "1m");
    if (!tmpfs.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (errno " << errno << ")";
    const std::string copy = box.Path("copy");
    ASSERT_EQ(std::system(("cp -R '" + kStandins.substr(0, kStandins.find(':')) + "' '" + copy + "'").c_str()), 0);
    box.WriteOldList();
    box.MakeGame(8000);  // about 350 KiB of description
    box.Fill(full, std::string(full) == "work" ? 128 * 1024 : 0);
    box.ExpectHaltedByIoError(box.RunTarvell(copy + ":/usr/bin:/bin"), 28);
    EXPECT_EQ(box.List("work"), std::string(full) == "work" ? (std::vector<std::string>{"fill", "tarvell.log"})
                                                            : std::vector<std::string>{"tarvell.log"});
    if (std::string(full) == "work") {
      const RunResult r = box.RunTarvell(kStandins);
      EXPECT_EQ(r.exitCode, 0) << r.screen;
      EXPECT_NE(box.ReadFile("lists/FILES.LST").find("GAME.ZIP       343010"), std::string::npos);
      EXPECT_NE(box.ReadFile("lists/FILES.LST").find("line 101 A game with a long"), std::string::npos);
    } else {
      box.ExpectHaltedByIoError(box.RunTarvell(kStandins), 28);
    }
  }
}

}  // namespace
