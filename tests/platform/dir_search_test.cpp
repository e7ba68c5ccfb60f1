/*
 * Checks the DOS-style directory search against real files: wildcard matching and date packing
 * first, on plain values, then whole searches. A search is begun with FindFirst and carried on
 * with FindNext until one returns false, and Entry is read after each success. The fixture gives
 * each test a fresh temporary directory, fills it, and gathers what a mask finds, so that order,
 * attributes, sizes, dates and failure reasons can be compared.
 */
#include "platform/dir_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

using platform::DirectoryEntry;
using platform::DirectorySearch;
using platform::MatchesDosWildcard;
using platform::PackDosTime;

namespace {

// A name behaves as if split at its last dot, and each part is matched on its own without regard
// to case. So "*." and "*" take only names without an extension, and "*.*" takes those too. What
// follows a "*" within the same part is ignored: "A*Q" takes ABC. A "?" may match nothing at the
// end of a part, but a letter after it still needs its match, so "Z?P" refuses Z.
TEST(DosWildcard, Matching) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"GAME.ZIP", "*.*", true},      {"ZIPFILE", "*.*", true},      {".", "*.*", true},
      {"..", "*.*", true},            {"game.zip", "*.ZIP", true},   {"GAME.ZIP", "*.zip", true},
      {"GAME.ARJ", "*.ZIP", false},   {"GAME.ZIPX", "*.ZIP", false}, {"ZIPFILE", "*.", true},
      {"GAME.ZIP", "*.", false},      {"ZIPFILE", "*.ZIP", false},   {"GAME.ZIP", "GAME.ZIP", true},
      {"Game.Zip", "GAME.ZIP", true}, {"GAME.ZIP", "G?ME.ZIP", true}, {"GAME.ZIP", "?.ZIP", false},
      {"G.ZIP", "G???.ZIP", true},    // "?" matches the end of a part
      {"GAME.ZI", "*.ZI?", true},     {"GAME.Z", "*.Z?P", false},    {"GAME.ZIP", "A*.ZIP", false},
      {"ABC.ZIP", "A*Q.ZIP", true},   // "*" takes the rest of its part
      {"GAME.ZIP", "*.Z*", true},     {"GAME", "GAME.*", true},      {"GAME", "*", true},
      {"GAME.ZIP", "*", false},       {"new.upl", "NEW.UPL", true},  {"GAME.ZIP", "", false},
      {"A.TAR.GZ", "*.GZ", true},     {".hidden", "*.HIDDEN", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesDosWildcard(c.name, c.pattern), c.matches) << c.name << " / " << c.pattern;
}

TEST(DosTime, Packing) {
  // The date fills the high 16 bits and the time the low 16. Years count from 1980 and seconds in
  // steps of two, so 1995 gives 15 and 31 seconds also give 15.
  EXPECT_EQ(PackDosTime(1995, 3, 15, 13, 45, 31), ((15u << 9 | 3u << 5 | 15u) << 16) | (13u << 11 | 45u << 5 | 15u));
  EXPECT_EQ(PackDosTime(1980, 1, 1, 0, 0, 0), (1u << 5 | 1u) << 16);
  // Moments before 1980 have no packed form and become its first one.
  EXPECT_EQ(PackDosTime(1979, 12, 31, 23, 59, 59), PackDosTime(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(PackDosTime(1970, 1, 1, 0, 0, 0), PackDosTime(1980, 1, 1, 0, 0, 0));
  // Seven bits of year end at 1980 + 127 = 2107; later dates become the last moment that fits.
  EXPECT_EQ(PackDosTime(2107, 12, 31, 23, 59, 58), PackDosTime(2200, 6, 1, 0, 0, 0));
}

// A directory of entries to search.
class DirectorySearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarvell-search-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern must be an array of its own and
    // not a pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // The closing slash lets the tests append names and masks directly. The area lies one level
    // down, so root_ can serve as a different directory.
    dir_ = root_ + "/area/";
    mkdir(dir_.c_str(), 0777);
  }
  void TearDown() override {
    // Write access is given back first, since rm cannot empty a directory that its owner may not
    // write to.
    std::string command = "chmod -R u+w '" + root_ + "'; rm -rf '" + root_ + "'";
    if (std::system(command.c_str()) != 0) {
    }
  }
  void File(const std::string& name, const std::string& content = "x") const {
    // The temporary stream is closed at the end of the statement, so the file has its full size on
    // return.
    std::ofstream(dir_ + name, std::ios::binary) << content;
  }
  void Date(const std::string& name, int year, int month, int day, int hour, int minute, int second) const {
    tm local{};
    // tm counts years from 1900 and months from 0.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime find out whether daylight saving applied on that date; a fixed 0 could shift a
    // summer time by an hour.
    local.tm_isdst = -1;
    utimbuf times{};
    times.actime = times.modtime = mktime(&local);
    utime((dir_ + name).c_str(), &times);
  }
  // Every entry of a search, in the order they come.
  std::vector<DirectoryEntry> Search(const std::string& mask) {
    std::vector<DirectoryEntry> entries;
    DirectorySearch search;
    // push_back copies the entry before FindNext moves the search on.
    for (bool found = search.FindFirst(mask); found; found = search.FindNext()) entries.push_back(search.Entry());
    return entries;
  }
  static std::vector<std::string> Names(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> names;
    for (const DirectoryEntry& e : entries) names.push_back(e.Name);
    return names;
  }

  std::string root_, dir_;
};

TEST_F(DirectorySearchTest, NamesInByteOrderWithTheDotEntries) {
  // Byte order puts capitals before "_" and "_" before small letters. b.zip and B.ZIP must be two
  // files, so the file system has to tell case apart.
  for (const char* name : {"b.zip", "B.ZIP", "A.ARJ", "readme", "_x.zip"}) File(name);
  mkdir((dir_ + "SUB").c_str(), 0777);
  EXPECT_EQ(Names(Search(dir_ + "*.*")),
            std::vector<std::string>({".", "..", "A.ARJ", "B.ZIP", "SUB", "_x.zip", "b.zip", "readme"}));
  // The mask ignores case, yet the order of the names found does not.
  EXPECT_EQ(Names(Search(dir_ + "*.zip")), std::vector<std::string>({"B.ZIP", "_x.zip", "b.zip"}));
  EXPECT_EQ(Names(Search(dir_ + "*.")), std::vector<std::string>({".", "..", "SUB", "readme"}));
  EXPECT_EQ(Names(Search(dir_ + "SUB")), std::vector<std::string>({"SUB"}));
  EXPECT_TRUE(Search(dir_ + "*.LZH").empty());
  EXPECT_TRUE(Search(root_ + "/nowhere/*.*").empty());
  EXPECT_TRUE(Search(dir_ + "b.zip/*.*").empty());  // a file is no directory
}

TEST_F(DirectorySearchTest, Attributes) {
  File("PLAIN.ZIP");
  File("LOCKED.ZIP");
  chmod((dir_ + "LOCKED.ZIP").c_str(), 0444);
  File(".hidden");
  mkdir((dir_ + "SUB").c_str(), 0777);
  mkdir((dir_ + ".HIDDIR").c_str(), 0777);
  mkdir((dir_ + "RODIR").c_str(), 0555);
  File("TARGET.ZIP", "twelve bytes");
  // The target is relative to the link's own directory. Links are expected to show the attributes
  // and size of what they point to.
  ASSERT_EQ(symlink("TARGET.ZIP", (dir_ + "LINK.ZIP").c_str()), 0);
  ASSERT_EQ(symlink("SUB", (dir_ + "LINKDIR").c_str()), 0);
  ASSERT_EQ(symlink("nothing", (dir_ + "DANGLING").c_str()), 0);  // describes nothing: left out

  std::vector<std::string> names;
  std::vector<int> attributes;
  for (const DirectoryEntry& e : Search(dir_ + "*.*")) {
    names.push_back(e.Name);
    attributes.push_back(e.Attribute);
  }
  EXPECT_EQ(names, std::vector<std::string>({".", "..", ".HIDDIR", ".hidden", "LINK.ZIP", "LINKDIR", "LOCKED.ZIP",
                                             "PLAIN.ZIP", "RODIR", "SUB", "TARGET.ZIP"}));
  // DOS attribute bits: 1 read-only, 2 hidden, 16 directory, 32 archive. So .HIDDIR is 16 + 2,
  // .hidden 32 + 2, LOCKED.ZIP 32 + 1 and RODIR 16 + 1; "." and ".." do not count as hidden.
  EXPECT_EQ(attributes, std::vector<int>({16, 16, 18, 34, 32, 16, 33, 32, 17, 16, 32}));
  std::vector<DirectoryEntry> link = Search(dir_ + "LINK.ZIP");
  ASSERT_EQ(link.size(), 1u);
  // The length of the target's text; the link itself would measure 10, the length of the name it
  // holds.
  EXPECT_EQ(link[0].Size, 12);
}

TEST_F(DirectorySearchTest, SizesAndDates) {
  File("GAME.ZIP", std::string(123456, 'g'));
  // Set and read back as local time, so the test holds in any time zone. The odd second is lost in
  // packing.
  Date("GAME.ZIP", 1995, 3, 15, 13, 45, 31);
  File("OLD.ZIP");
  Date("OLD.ZIP", 1975, 6, 1, 12, 0, 0);
  File("HUGE.ZIP");
  // More than 32 bits can hold, so a size cut to that width would show up here.
  ASSERT_EQ(truncate((dir_ + "HUGE.ZIP").c_str(), 5368709120LL), 0);  // sparse: 5 GiB

  std::vector<DirectoryEntry> entries = Search(dir_ + "*.ZIP");
  ASSERT_EQ(Names(entries), std::vector<std::string>({"GAME.ZIP", "HUGE.ZIP", "OLD.ZIP"}));
  EXPECT_EQ(entries[0].Size, 123456);
  EXPECT_EQ(entries[0].Time, PackDosTime(1995, 3, 15, 13, 45, 31));
  EXPECT_EQ(entries[1].Size, 5368709120LL);
  EXPECT_EQ(entries[2].Time, PackDosTime(1980, 1, 1, 0, 0, 0));
}

TEST_F(DirectorySearchTest, EveryNameUpTo255BytesIsHandedOn) {
  const std::string longest = std::string(251, 'B') + ".ZIP";  // the system's limit
  // Bytes outside ASCII must come back just as they lie on disk, with no conversion.
  const std::string utf8 = "caf\xc3\xa9 " + std::string(40, 'x') + ".zip";
  File("A.ZIP");
  File(longest);
  File("a long name that takes more than forty-eight bytes.zip");
  File(utf8);
  EXPECT_EQ(Names(Search(dir_ + "*.ZIP")),
            std::vector<std::string>({"A.ZIP", longest, "a long name that takes more than forty-eight bytes.zip", utf8}));
}

TEST_F(DirectorySearchTest, TemporaryFilesOfAnOutputAreLeftOutSilently) {
  // A temporary is the output's name between dots, with a leading dot, and then exactly six
  // characters. Five characters, or another output's name, leave a file in the listing.
  for (const char* name : {"NEW", ".NEW.a1B2c3", ".NEW.zzzzzz", ".NEW.a1B2c", ".OLD.a1B2c3", "GAME.ZIP"}) File(name);
  platform::TemporariesOf temporaries;
  ASSERT_TRUE(platform::TryFindTemporariesOf(dir_ + "NEW", temporaries));
  DirectorySearch search({}, {temporaries});
  std::vector<std::string> names;
  for (bool found = search.FindFirst(dir_ + "*.*"); found; found = search.FindNext())
    names.push_back(search.Entry().Name);
  EXPECT_EQ(names, std::vector<std::string>({".", "..", ".NEW.a1B2c", ".OLD.a1B2c3", "GAME.ZIP", "NEW"}));
  // Only in the directory of that output.
  ASSERT_TRUE(platform::TryFindTemporariesOf(root_ + "/NEW", temporaries));
  // The output now lies in root_, where no NEW exists, so the same name in the area is an ordinary
  // file.
  DirectorySearch elsewhere({}, {temporaries});
  ASSERT_TRUE(elsewhere.FindFirst(dir_ + ".NEW.a1B2c3"));
  EXPECT_EQ(elsewhere.Entry().Name, ".NEW.a1B2c3");
}

TEST_F(DirectorySearchTest, ADirectoryThatCannotBeOpenedGivesTheReason) {
  File("plain");
  // One object serves all three searches, so the reason of an earlier failure must not linger into
  // the next.
  DirectorySearch search;
  EXPECT_FALSE(search.FindFirst(dir_ + "missing/*.*"));
  EXPECT_EQ(search.FailureReason(), "No such file or directory");
  EXPECT_FALSE(search.FindFirst(dir_ + "plain/*.*"));
  EXPECT_EQ(search.FailureReason(), "Not a directory");
  EXPECT_FALSE(search.FindFirst(dir_ + "*.NONE"));  // read, but nothing matched
  EXPECT_EQ(search.FailureReason(), "");
}

TEST_F(DirectorySearchTest, MaskWithoutDirectoryPartSearchesTheCurrentDirectory) {
  File("HERE.ZIP");
  // With a null buffer getcwd allocates the path itself, hence the free below.
  char* previous = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  std::vector<std::string> names = Names(Search("*.ZIP"));
  // The working directory belongs to the whole process, so it is put back before the names are
  // checked and before TearDown removes the directory.
  ASSERT_EQ(chdir(previous), 0);
  std::free(previous);
  EXPECT_EQ(names, std::vector<std::string>({"HERE.ZIP"}));
  EXPECT_EQ(Names(Search(root_ + "/area//*.ZIP")), std::vector<std::string>({"HERE.ZIP"}));
}

}  // namespace
