/*
 * Runs the file helpers on real files, links, FIFOs and directories, in a sandbox that each test
 * makes for itself. A sandbox starts with a "bin" directory, so the full listings include it. Most
 * refusals are paired with a listing or a second look at the disk, which shows that nothing else
 * was touched. The test of relative names moves the whole process into the sandbox and must move
 * it back for the tests that follow.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/sandbox.h"

namespace {

TEST(Files, TryDeleteFileDeletesOnlyFilesAndLinks) {
  testing_support::Sandbox box;
  box.WriteFile("plain", "x");
  ASSERT_EQ(symlink("/dev/null", box.Path("link").c_str()), 0);
  // A plain unlink would remove a FIFO as well, so the refusal below shows that the type is
  // checked first.
  ASSERT_EQ(mkfifo(box.Path("fifo").c_str(), 0644), 0);
  box.MakeDir("dir");
  EXPECT_TRUE(platform::TryDeleteRegularFile(box.Path("plain")));
  EXPECT_TRUE(platform::TryDeleteRegularFile(box.Path("link")));  // the link, not /dev/null
  EXPECT_FALSE(platform::TryDeleteRegularFile(box.Path("fifo")));
  EXPECT_FALSE(platform::TryDeleteRegularFile(box.Path("dir")));
  EXPECT_FALSE(platform::TryDeleteRegularFile(box.Path("missing")));
  EXPECT_EQ(box.List(), (std::vector<std::string>{"bin", "dir", "fifo"}));
}

TEST(Files, IsExecutableFileAsExecTakesIt) {
  testing_support::Sandbox box;
  box.WriteStandIn("tool", "exit 0");
  box.WriteFile("plain", "x");
  box.MakeDir("dir");
  // With its execute bits set, the directory can be refused for its type alone.
  ASSERT_EQ(chmod(box.Path("dir").c_str(), 0755), 0);
  ASSERT_EQ(symlink(box.Path("bin/tool").c_str(), box.Path("link").c_str()), 0);
  ASSERT_EQ(symlink(box.Path("dir").c_str(), box.Path("dirlink").c_str()), 0);
  EXPECT_TRUE(platform::IsExecutableFile(box.Path("bin/tool")));
  EXPECT_TRUE(platform::IsExecutableFile(box.Path("link")));  // a link is taken by what it leads to
  EXPECT_FALSE(platform::IsExecutableFile(box.Path("plain")));
  EXPECT_FALSE(platform::IsExecutableFile(box.Path("dir")));
  EXPECT_FALSE(platform::IsExecutableFile(box.Path("dirlink")));
  EXPECT_FALSE(platform::IsExecutableFile(box.Path("missing")));
  EXPECT_FALSE(platform::IsExecutableFile("/dev/null"));
}

TEST(Files, NamesWorkFileWhetherOrNotItExists) {
  testing_support::Sandbox box;
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(box.Root().c_str()), 0);
  // Nothing of this name exists yet, so the answer has to come from the paths and not from
  // comparing two files.
  EXPECT_TRUE(platform::NamesWorkFile("tarvell.tmp", "tarvell.tmp"));
  EXPECT_TRUE(platform::NamesWorkFile("./tarvell.tmp", "tarvell.tmp"));
  EXPECT_TRUE(platform::NamesWorkFile(box.Path("tarvell.tmp"), "tarvell.tmp"));
  EXPECT_FALSE(platform::NamesWorkFile("bin/tarvell.tmp", "tarvell.tmp"));
  EXPECT_FALSE(platform::NamesWorkFile("tarvell.tmpx", "tarvell.tmp"));
  box.WriteFile("other", "x");
  ASSERT_EQ(symlink("other", box.Path("tarvell.tmp").c_str()), 0);
  EXPECT_TRUE(platform::NamesWorkFile("other", "tarvell.tmp"));  // the same file by another name
  ASSERT_EQ(chdir(here), 0);
}

TEST(Files, SamePlaceWhetherOrNotTheFileExists) {
  testing_support::Sandbox box;
  box.MakeDir("pub");
  ASSERT_EQ(symlink("pub", box.Path("www").c_str()), 0);
  // Both links are made before pub/new.html exists, so "page" dangles until the file is written
  // near the end, and its target must be worked out from the link's text.
  ASSERT_EQ(symlink("pub/new.html", box.Path("page").c_str()), 0);
  EXPECT_TRUE(platform::SamePlace(box.Path("pub/new.html"), box.Path("pub/./new.html")));
  // "www" leads to "pub": the two parents are one directory and the last names are equal, which is
  // enough for a file not yet made.
  EXPECT_TRUE(platform::SamePlace(box.Path("pub/new.html"), box.Path("www/new.html")));
  EXPECT_TRUE(platform::SamePlace(box.Path("page"), box.Path("www/new.html")));  // a link to it
  EXPECT_FALSE(platform::SamePlace(box.Path("pub/new.html"), box.Path("pub/new.json")));
  EXPECT_FALSE(platform::SamePlace(box.Path("pub/new.html"), box.Path("new.html")));
  box.WriteFile("pub/new.html", "x");
  EXPECT_TRUE(platform::SamePlace(box.Path("page"), box.Path("pub/new.html")));
}

TEST(Files, RemoveTreeNeverFollowsALink) {
  testing_support::Sandbox box;
  box.MakeDir("outside");
  box.WriteFile("outside/keep", "x");
  box.MakeDir("work");
  box.MakeDir("work/sub");
  box.WriteFile("work/sub/file_id.diz", "y");
  // These two links are the trap: a removal that followed either one would destroy outside/keep,
  // which the last check reads back.
  ASSERT_EQ(symlink(box.Path("outside").c_str(), box.Path("work/dirlink").c_str()), 0);
  ASSERT_EQ(symlink(box.Path("outside/keep").c_str(), box.Path("work/file_id.diz").c_str()), 0);
  ASSERT_EQ(mkfifo(box.Path("work/fifo").c_str(), 0644), 0);
  platform::RemoveTree(box.Path("work"));
  // An absent tree is accepted quietly.
  platform::RemoveTree(box.Path("missing"));
  EXPECT_EQ(box.List(), (std::vector<std::string>{"bin", "outside"}));
  EXPECT_EQ(box.ReadFile("outside/keep"), "x");
}

TEST(Files, LinkTarget) {
  testing_support::Sandbox box;
  box.MakeDir("pub");
  box.WriteFile("pub/FILES.LST", "old");
  ASSERT_EQ(symlink("pub/FILES.LST", box.Path("one").c_str()), 0);
  ASSERT_EQ(symlink("one", box.Path("two").c_str()), 0);
  // Relative targets count from the link's own directory. The end of the chain is given even when
  // no file is there, so a new file can be named through a dangling link.
  ASSERT_EQ(symlink("pub/NEW.LST", box.Path("dangling").c_str()), 0);
  EXPECT_EQ(platform::LinkTarget(box.Path("two")), box.Root() + "/pub/FILES.LST");
  EXPECT_EQ(platform::LinkTarget(box.Path("dangling")), box.Root() + "/pub/NEW.LST");
  EXPECT_EQ(platform::LinkTarget(box.Path("pub/FILES.LST")), box.Path("pub/FILES.LST"));
}

}  // namespace
