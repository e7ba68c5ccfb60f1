// End-to-end: the description cache over real ZIP, ARJ and LZH archives made
// here with zip, arj and jlha, read by the stand-ins of build/standins. pkunzip
// and lha are reached through scripts that note each call, so that a test sees
// which archives were read again; arj is the stand-in itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/sandbox.h"

using testing_support::MaskClock;
using testing_support::MissingTools;
using testing_support::Quoted;
using testing_support::RunResult;
using testing_support::Sandbox;
using testing_support::ValidConfig;

namespace {

const std::string kStandins = testing_support::StandinsDirectory();
const std::string kDamaged = "description cache not used: tarvell.cache - damaged";

struct CacheSandbox : Sandbox {
  CacheSandbox() {
    MakeDir("area");
    WrapStandIn("pkunzip");
    WrapStandIn("lha");
  }
  // A script that notes its arguments and runs the stand-in; `extra` changes it
  // (and so its identity) without changing what it does.
  void WrapStandIn(const std::string& name, const std::string& extra = std::string()) const {
    WriteStandIn(name, "printf '%s\\n' \"$*\" >> " + Quoted(Path("calls.txt")) + extra + "\nexec " +
                           Quoted(kStandins + "/" + name) + " \"$@\"");
  }
  void Shell(const std::string& command) const { ASSERT_EQ(Sandbox::Shell(command), 0) << command; }
  // area/NAME, packed by `packer` ("zip -q -X -0", "arj a", "jlha a") from a
  // FILE_ID.DIZ (or, when `description` is empty, a README.TXT).
  void Pack(const std::string& name, const std::string& packer, const std::string& description) const {
    MakeDir("stage");
    const std::string member = description.empty() ? "README.TXT" : "FILE_ID.DIZ";
    WriteFile("stage/" + member, description.empty() ? "just a text\r\n" : description);
    ASSERT_NO_FATAL_FAILURE(Shell("cd stage && touch -d 1996-05-17T12:00:00 " + member + " && " + packer +
                                  " ../packed " + member + " && cd .. && mv packed* " + Quoted("area/" + name) +
                                  " && rm -rf stage"));
  }
  // The usual area: described and undescribed archives of the three kinds, and
  // a plain program. Its files must be older than the run by the racy window.
  void MakeArea() const {
    ASSERT_NO_FATAL_FAILURE(Pack("GAME1.ZIP", "zip -q -X -0", "Game one - a fine arcade game\r\nfor VGA\r\n"));
    ASSERT_NO_FATAL_FAILURE(Pack("GAME2.ZIP", "zip -q -X -0", "Game two – a café puzzle ☺\nwritten on Linux, no last line end"));
    ASSERT_NO_FATAL_FAILURE(Pack("GAME3.ZIP", "zip -q -X -0", "Game three - old text\r\n"));
    ASSERT_NO_FATAL_FAILURE(Pack("NODESC.ZIP", "zip -q -X -0", ""));
    ASSERT_NO_FATAL_FAILURE(Pack("UTIL.ARJ", "arj a", "An ARJ utility\r\n"));
    ASSERT_NO_FATAL_FAILURE(Pack("TOOLS.LZH", "jlha a", "LZH tools, made on Linux\n"));
    WriteFile("area/TOOL.EXE", "MZ plain program");
    for (const std::string& name : List("area")) SetDate("area/" + name, 1996, 5, 17);
  }
  void Configure(const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> lines = extra;
    lines.push_back("DIR = area REA");
    WriteFile("tarvell.cfg", ValidConfig(lines));
  }
  // The files are older than the next run by more than the 2 s in which a
  // file is not kept in the cache.
  static void WaitPastTheRacyWindow() { std::this_thread::sleep_for(std::chrono::milliseconds(2200)); }

  struct Result {
    int exitCode;
    std::string list, log, calls;
  };
  // One run with a fresh log and no notes of calls.
  Result RunOnce() const {
    WriteFile("tarvell.log", "");
    WriteFile("calls.txt", "");
    const RunResult r = Run({"/CFG=tarvell.cfg"}, Path("bin") + ":" + kStandins + ":/usr/bin:/bin");
    return {r.exitCode, ReadFile("FILES.LST"), MaskClock(ReadFile("tarvell.log")), ReadFile("calls.txt")};
  }
  // Whether a noted call read area/NAME.
  bool Read(const Result& r, const std::string& name) const {
    return r.calls.find(Path("area/" + name) + " ") != std::string::npos;
  }
};

class Cache : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = MissingTools({"zip", "unzip", "arj", "jlha", "lhasa"});
    if (!missing.empty()) GTEST_SKIP() << "missing tools:" << missing;
    ASSERT_NO_FATAL_FAILURE(box_.MakeArea());
    box_.Configure();
    CacheSandbox::WaitPastTheRacyWindow();
  }
  CacheSandbox box_;
};

TEST_F(Cache, OnlyChangedFilesAreReadAgainAndTheListIsThatOfARunWithout) {
  const CacheSandbox::Result first = box_.RunOnce();
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_NE(first.list.find("Game three - old text"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(box_.Path("tarvell.cache").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // Touched; renamed; rewritten in place with the same size and mtime, only
  // its ctime tells.
  ASSERT_NO_FATAL_FAILURE(box_.Shell("touch area/GAME1.ZIP && mv area/GAME2.ZIP area/GAME9.ZIP"));
  struct stat old {};
  ASSERT_EQ(stat(box_.Path("area/GAME3.ZIP").c_str(), &old), 0);
  ASSERT_NO_FATAL_FAILURE(box_.Pack("NEW3.ZIP", "zip -q -X -0", "Game three - new text\r\n"));
  ASSERT_NO_FATAL_FAILURE(box_.Shell("cat area/NEW3.ZIP > area/GAME3.ZIP && rm area/NEW3.ZIP"));
  const timespec times[2] = {old.st_atim, old.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, box_.Path("area/GAME3.ZIP").c_str(), times, 0), 0);
  struct stat now {};
  ASSERT_EQ(stat(box_.Path("area/GAME3.ZIP").c_str(), &now), 0);
  ASSERT_EQ(now.st_ino, old.st_ino);
  ASSERT_EQ(now.st_size, old.st_size);
  ASSERT_EQ(now.st_mtim.tv_nsec, old.st_mtim.tv_nsec);

  const CacheSandbox::Result second = box_.RunOnce();
  ASSERT_EQ(second.exitCode, 0);
  for (const char* name : {"GAME1.ZIP", "GAME9.ZIP", "GAME3.ZIP"}) EXPECT_TRUE(box_.Read(second, name)) << name;
  for (const char* name : {"NODESC.ZIP", "TOOLS.LZH", "TOOL.EXE"}) EXPECT_FALSE(box_.Read(second, name)) << name;
  EXPECT_NE(second.list.find("Game three - new text"), std::string::npos);

  box_.Configure({"CACHE = N"});
  const CacheSandbox::Result without = box_.RunOnce();
  ASSERT_EQ(without.exitCode, 0);
  for (const char* name : {"GAME1.ZIP", "GAME9.ZIP", "GAME3.ZIP", "NODESC.ZIP", "TOOLS.LZH", "TOOL.EXE"})
    EXPECT_TRUE(box_.Read(without, name)) << name;
  EXPECT_EQ(second.list, without.list);
  EXPECT_EQ(second.log, without.log);
}

TEST_F(Cache, AnotherArchiverOrLzhExeSetsTheWholeCacheAside) {
  const CacheSandbox::Result first = box_.RunOnce();
  ASSERT_EQ(first.exitCode, 0);

  box_.WrapStandIn("pkunzip", "\n# the same archiver, changed");
  const CacheSandbox::Result changed = box_.RunOnce();
  ASSERT_EQ(changed.exitCode, 0);
  for (const char* name : {"GAME1.ZIP", "GAME2.ZIP", "GAME3.ZIP", "NODESC.ZIP", "TOOLS.LZH", "TOOL.EXE"})
    EXPECT_TRUE(box_.Read(changed, name)) << name;
  EXPECT_EQ(changed.list, first.list);
  EXPECT_EQ(changed.log, first.log);

  // LZHEXE Y offers the EXE to lha as well.
  box_.Configure({"LZHEXE = Y"});
  const CacheSandbox::Result lzhExe = box_.RunOnce();
  ASSERT_EQ(lzhExe.exitCode, 0);
  for (const char* name : {"GAME1.ZIP", "GAME2.ZIP", "GAME3.ZIP", "NODESC.ZIP", "TOOLS.LZH", "TOOL.EXE"})
    EXPECT_TRUE(box_.Read(lzhExe, name)) << name;
  EXPECT_NE(lzhExe.calls.find("e " + box_.Path("area/TOOL.EXE")), std::string::npos);
  EXPECT_EQ(lzhExe.list, first.list);
}

TEST_F(Cache, ADamagedCacheIsLoggedOnceAndTheRunGoesOnWithoutIt) {
  const CacheSandbox::Result first = box_.RunOnce();
  ASSERT_EQ(first.exitCode, 0);
  std::string cache = box_.ReadFile("tarvell.cache");
  ASSERT_GT(cache.size(), 100u);
  cache[cache.size() - 60] = static_cast<char>(cache[cache.size() - 60] ^ 0x20);
  box_.WriteFile("tarvell.cache", cache);

  const CacheSandbox::Result damaged = box_.RunOnce();
  ASSERT_EQ(damaged.exitCode, 0);
  for (const char* name : {"GAME1.ZIP", "GAME2.ZIP", "GAME3.ZIP", "NODESC.ZIP", "TOOLS.LZH", "TOOL.EXE"})
    EXPECT_TRUE(box_.Read(damaged, name)) << name;
  EXPECT_EQ(damaged.list, first.list);
  const std::size_t at = damaged.log.find("# hh:mm:ss  " + kDamaged + "\r\n");
  ASSERT_NE(at, std::string::npos) << damaged.log;
  EXPECT_EQ(damaged.log.find(kDamaged, at + 12 + kDamaged.size()), std::string::npos);
  std::string log = damaged.log;
  log.erase(at, 12 + kDamaged.size() + 2);
  EXPECT_EQ(log, first.log);

  // The damaged run wrote a whole new cache: a run after it reads nothing, and
  // its log and list are the first run's, line for line.
  const CacheSandbox::Result cached = box_.RunOnce();
  ASSERT_EQ(cached.exitCode, 0);
  EXPECT_EQ(cached.calls, "");
  EXPECT_EQ(cached.list, first.list);
  EXPECT_EQ(cached.log, first.log);
}

TEST_F(Cache, CacheNReadsNoneAndWritesNone) {
  box_.Configure({"CACHE = N"});
  ASSERT_EQ(box_.RunOnce().exitCode, 0);
  EXPECT_FALSE(box_.Exists("tarvell.cache"));

  box_.Configure();
  const CacheSandbox::Result filled = box_.RunOnce();
  ASSERT_EQ(filled.exitCode, 0);
  const std::string cache = box_.ReadFile("tarvell.cache");

  box_.Configure({"CACHE = N"});
  const CacheSandbox::Result without = box_.RunOnce();
  ASSERT_EQ(without.exitCode, 0);
  for (const char* name : {"GAME1.ZIP", "GAME2.ZIP", "GAME3.ZIP", "NODESC.ZIP", "TOOLS.LZH", "TOOL.EXE"})
    EXPECT_TRUE(box_.Read(without, name)) << name;
  EXPECT_EQ(box_.ReadFile("tarvell.cache"), cache);
  EXPECT_EQ(without.list, filled.list);
  EXPECT_EQ(without.log, filled.log);
}

TEST_F(Cache, ADirectorysListIsReadAnewWhileTheArchiveComesFromTheCache) {
  // With MOREDESC, NODESC.ZIP (no file_id.diz) takes its description from
  // FILES.BBS; the cache keeps only that the archive gave none.
  box_.Configure({"MOREDESC = Y"});
  box_.WriteFile("area/FILES.BBS", "NODESC.ZIP  The first text of the list\r\nGAME1.ZIP  not shown\r\n");
  const CacheSandbox::Result first = box_.RunOnce();
  ASSERT_EQ(first.exitCode, 0);
  EXPECT_NE(first.list.find("The first text of the list"), std::string::npos);

  box_.WriteFile("area/FILES.BBS", "NODESC.ZIP  The list as edited since\r\nGAME1.ZIP  not shown\r\n");
  const CacheSandbox::Result second = box_.RunOnce();
  ASSERT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.calls, "");
  EXPECT_EQ(second.list.find("The first text of the list"), std::string::npos);
  EXPECT_NE(second.list.find("The list as edited since"), std::string::npos);
  EXPECT_EQ(second.list.find("not shown"), std::string::npos);
}

}  // namespace

namespace {

TEST(CacheFile, NeverReadOrWrittenThroughALinkOrIntoADirectory) {
  struct Case {
    const char* what;
    const char* notUsed;
    const char* notWritten;  // empty: the new cache takes the name's place
  } cases[] = {{"link", "not a regular file", ""}, {"directory", "not a regular file", "Is a directory"}};
  for (const Case& c : cases) {
    Sandbox box;
    for (const char* name : {"pkunzip", "arj", "lha", "attrib"}) box.WriteStandIn(name, "exit 0");
    box.MakeDir("area");
    box.WriteFile("area/GAME.ZIP", "zip");
    // The working directory is an area too: the cache and its temporary
    // files are never listed, the file the link leads to is.
    box.WriteFile("tarvell.cfg", ValidConfig({"SCANEXT = N", "DIR = area REA", "DIR = . WRK"}));
    box.WriteFile("elsewhere", "not a cache");
    if (std::string(c.what) == "link")
      ASSERT_EQ(symlink(box.Path("elsewhere").c_str(), box.Path("tarvell.cache").c_str()), 0);
    else
      box.MakeDir("tarvell.cache");
    const RunResult r = box.Run({"/CFG=tarvell.cfg"});
    EXPECT_EQ(r.exitCode, 0) << c.what;
    const std::string log = box.ReadFile("tarvell.log");
    EXPECT_NE(log.find(std::string("  description cache not used: tarvell.cache - ") + c.notUsed + "\r\n"),
              std::string::npos)
        << c.what << "\n" << log;
    EXPECT_EQ(box.ReadFile("elsewhere"), "not a cache") << c.what;
    struct stat st {};
    ASSERT_EQ(lstat(box.Path("tarvell.cache").c_str(), &st), 0);
    if (*c.notWritten == '\0') {
      EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what;
    } else {
      EXPECT_TRUE(S_ISDIR(st.st_mode)) << c.what;
      EXPECT_NE(log.find(std::string("  description cache not written: tarvell.cache - ") + c.notWritten + "\r\n"),
                std::string::npos)
          << c.what << "\n" << log;
    }
    // No temporary cache is left, and none was listed.
    for (const std::string& name : box.List()) EXPECT_NE(name.rfind(".tarvell.cache.", 0), 0u) << name;
    const std::string list = box.ReadFile("FILES.LST");
    EXPECT_EQ(list.find(".tarvell.cache."), std::string::npos) << c.what;
    EXPECT_NE(list.find("elsewhere"), std::string::npos) << c.what;
  }
}

}  // namespace
