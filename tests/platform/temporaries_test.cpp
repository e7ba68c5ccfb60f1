/*
 * Checks the naming, making, locking and clearing away of temporary files and work directories. A
 * temporary file is locked by its maker while in use, and that lock is what separates a live one
 * from a leftover: the tests hold or drop it to play both parts. Clearing is judged by the full
 * listing afterwards, so an entry wrongly removed fails the test just as one wrongly kept does.
 */
#include "platform/temporaries.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "support/sandbox.h"

namespace {

// A descriptor of its own holding the lock on a file, as a live run holds its
// temporary list (flock locks belong to the open file, so this conflicts with
// the code under test in the same process); -1 when it could not.
int HoldLock(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // LOCK_NB makes a held lock fail at once instead of blocking the test. On success the caller
  // owns the descriptor, and closing it gives up the lock.
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST(Temporaries, NamesMadeForAFile) {
  struct Case {
    const char* name;
    bool temporary;
  } cases[] = {{".FILES.LST.a1B2c3", true},  {".FILES.LST.XXXXXX", true},  {"FILES.LST.a1B2c3", false},
               {".FILES.LST.a1B2c", false},  {".FILES.LST.a1B2c34", false}, {".FILES.LST.a1-2c3", false},
               {".files.lst.a1B2c3", false}, {".FILES.LSTXa1B2c3", false},  {".FILES.LST.", false}};
  // A match needs a leading dot, the list's name in the same case, another dot and exactly six
  // letters or digits. The unfilled XXXXXX pattern fits that form too.
  for (const Case& c : cases) EXPECT_EQ(platform::IsTemporaryNameOf(c.name, "FILES.LST"), c.temporary) << c.name;
}

TEST(Temporaries, MadeBesideTheListWithItsPermissionsAndLocked) {
  testing_support::Sandbox box;
  box.MakeDir("pub");
  box.WriteFile("pub/FILES.LST", "old");
  // 0640 differs from the 0600 that mkstemp gives a new file, so the check below passes only if
  // the list's mode was carried over.
  ASSERT_EQ(chmod(box.Path("pub/FILES.LST").c_str(), 0640), 0);
  std::string temporary;
  ASSERT_TRUE(platform::TryMakeTemporaryBeside(box.Path("pub/FILES.LST"), temporary));
  // The last six characters vary from run to run, so only the part before them is compared.
  EXPECT_EQ(temporary.substr(0, temporary.size() - 6), box.Path("pub/.FILES.LST."));
  EXPECT_TRUE(platform::IsTemporaryNameOf(platform::BaseOf(temporary), "FILES.LST"));
  struct stat st {};
  ASSERT_EQ(stat(temporary.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);  // the permissions of the list it replaces
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(HoldLock(temporary), -1);  // its maker holds it

  // A live run's temporary list is not removed as a leftover.
  platform::RemoveAbandonedTemporaries(box.Path("pub/FILES.LST"));
  EXPECT_TRUE(box.Exists("pub/" + platform::BaseOf(temporary)));

  // The empty temporary takes the place of "old" under the list's name, and its own name is gone
  // from the directory.
  platform::ReplaceFile(temporary, box.Path("pub/FILES.LST"));
  EXPECT_EQ(box.ReadFile("pub/FILES.LST"), "");
  EXPECT_EQ(box.List("pub"), (std::vector<std::string>{"FILES.LST"}));
  EXPECT_FALSE(platform::TryMakeTemporaryBeside(box.Path("nodir/FILES.LST"), temporary));
}

TEST(Temporaries, OnlyTheAbandonedTemporaryFilesOfTheListAreRemoved) {
  testing_support::Sandbox box;
  box.MakeDir("pub");
  // Only dead01 and dead02 with the leading dot and this list's name qualify. "long012" has seven
  // characters, .NEW.LST belongs to another list, and the last name lacks the dot.
  for (const char* name : {"FILES.LST", ".FILES.LST.dead01", ".FILES.LST.dead02", ".FILES.LST.live01",
                           ".FILES.LST.long012", ".NEW.LST.dead01", "FILES.LST.dead01"})
    box.WriteFile(std::string("pub/") + name, "x");
  // The directory, the link and the FIFO all have well-formed temporary names, so their type alone
  // must save them.
  box.MakeDir("pub/.FILES.LST.dir001");
  ASSERT_EQ(symlink("FILES.LST", box.Path("pub/.FILES.LST.link01").c_str()), 0);
  ASSERT_EQ(mkfifo(box.Path("pub/.FILES.LST.fifo01").c_str(), 0600), 0);
  const int live = HoldLock(box.Path("pub/.FILES.LST.live01"));
  ASSERT_GE(live, 0);

  platform::RemoveAbandonedTemporaries(box.Path("pub/FILES.LST"));
  EXPECT_EQ(box.List("pub"), (std::vector<std::string>{".FILES.LST.dir001", ".FILES.LST.fifo01", ".FILES.LST.link01",
                                                       ".FILES.LST.live01", ".FILES.LST.long012", ".NEW.LST.dead01",
                                                       "FILES.LST", "FILES.LST.dead01"}));
  EXPECT_EQ(box.ReadFile("pub/FILES.LST"), "x");  // a link's target stays too
  // Closing the only descriptor of this open file releases the lock, which turns the same file
  // into a leftover.
  close(live);
  platform::RemoveAbandonedTemporaries(box.Path("pub/FILES.LST"));  // its owner has gone
  EXPECT_FALSE(box.Exists("pub/.FILES.LST.live01"));
}

TEST(Temporaries, OnlyPrivateWorkDirectoriesOfTheCurrentDirectoryAreRemoved) {
  testing_support::Sandbox box;
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(box.Root().c_str()), 0);
  const std::string made = platform::MakeUniqueDirectory("tarvell.");
  // The prefix was relative, yet the name returned is a full path.
  EXPECT_EQ(made.substr(0, made.size() - 6), box.Path("tarvell."));
  platform::MakeDirectory(made + "/1");
  box.WriteFile(platform::BaseOf(made) + "/1/file_id.diz", "x");
  // "backup" happens to have six letters, so this name fits the pattern and only the mode 0755
  // keeps it. "tarvell.ab" has the private mode but too short an ending.
  ASSERT_EQ(mkdir("tarvell.backup", 0755), 0);  // the user's own: open to others
  ASSERT_EQ(mkdir("tarvell.ab", 0700), 0);
  ASSERT_EQ(mkdir("other.abc123", 0700), 0);
  box.WriteFile("tarvell.log", "log");
  box.WriteFile("tarvell.abc123", "a file");
  ASSERT_EQ(symlink("other.abc123", "tarvell.lnk123"), 0);

  // Only the directory made above goes, together with its nested content. The link stays although
  // it leads to a private directory.
  platform::RemoveAbandonedDirectories("tarvell.");
  EXPECT_EQ(box.List(), (std::vector<std::string>{"bin", "other.abc123", "tarvell.ab", "tarvell.abc123",
                                                  "tarvell.backup", "tarvell.lnk123", "tarvell.log"}));
  ASSERT_EQ(chdir(here), 0);
}

}  // namespace
