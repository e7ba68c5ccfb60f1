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
  ASSERT_EQ(mkfifo(box.Path("fifo").c_str(), 0644), 0);
  box.MakeDir("dir");
  EXPECT_TRUE(platform::TryDeleteRegularFile(box.Path("plain")));
  EXPECT_TRUE(platform::TryDeleteRegularFile(box.Path("link")));  // the link, not /dev/null
  EXPECT_FALSE(platform::TryDeleteRegularFile(box.Path("fifo")));
  EXPECT_FALSE(platform::TryDeleteRegularFile(box.Path("dir")));
  EXPECT_FALSE(platform::TryDeleteRegularFile(box.Path("missing")));
  EXPECT_EQ(box.List(), (std::vector<std::string>{"bin", "dir", "fifo"}));
  EXPECT_TRUE(platform::PathExists("/dev/null"));
}

TEST(Files, NamesWorkFileWhetherOrNotItExists) {
  testing_support::Sandbox box;
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(box.Root().c_str()), 0);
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

}  // namespace
