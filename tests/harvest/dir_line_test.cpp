#include "harvest/dir_line.h"

#include <gtest/gtest.h>

using harvest::DirectoryPart;
using harvest::IsDirLine;
using harvest::ParseDirLine;

namespace {

TEST(DirLine, WhichLinesAreDirLines) {
  for (const char* line : {"DIR = /srv/files GAM", "dir = /srv/files GAM", "Dir=x", "DIRECTORY = /srv NEW", "DIR"})
    EXPECT_TRUE(IsDirLine(line)) << line;
  for (const char* line : {" DIR = /srv/files GAM", ";DIR = /srv/files GAM", "DI", "", "XDIR = /srv GAM",
                           "FILE = DIR"})
    EXPECT_FALSE(IsDirLine(line)) << line;
}

TEST(DirLine, ParsingIsStrict) {
  struct Case {
    const char* line;
    const char* mask;
    const char* code;
  } cases[] = {
      {"DIR = /srv/files GAM", "/srv/files/*.*", "GAM"},
      {"DIR = /srv/files/games GAM", "/srv/files/games/*.*", "GAM"},
      {"DIR = /srv/upload/*.ZIP NEW", "/srv/upload/*.ZIP", "NEW"},
      {"DIR = /srv/files/util UT", "/srv/files/util/*.*", "UT "},
      // No blank after "=": the first character of the path goes with it.
      {"DIR=/srv/files GAM", "srv/files/*.*", "GAM"},
      // Two blanks after "=": the value begins with a blank, so the code takes
      // the start of the path and the path loses it.
      {"DIR =  /srv/files GAM", "v/files GAM/*.*", "/sr"},
      // No code: the first three characters are the code, the path stays whole.
      {"DIR = /srv/files", "/srv/files/*.*", "/sr"},
      // Words after the code stay part of the path.
      {"DIR = /srv/files GAM extra", "/srv/files extra/*.*", "GAM"},
      // A full stop in the path: used unchanged as the mask.
      {"DIR = /srv/new.upl GAM", "/srv/new.upl", "GAM"},
      // Runs of blanks become one before the code is taken.
      {"DIR = /srv/files    GAM", "/srv/files/*.*", "GAM"},
      // A code longer than three characters leaves its rest in the path.
      {"DIR = /srv/files GAMES", "/srv/filesES/*.*", "GAM"},
      {"DIR = /srv/files G", "/srv/files/*.*", "G  "},
      {"dir = area ARC", "area/*.*", "ARC"},
      // No "=": only the first character is removed.
      {"DIR /srv/files GAM", "IRv/files GAM/*.*", "/sr"},
      // Nothing after the "=": the mask is the root of everything.
      {"DIR =", "/*.*", "   "},
      {"DIR = ", "/*.*", "   "},
  };
  for (const Case& c : cases) {
    harvest::DirLine parsed = ParseDirLine(c.line);
    EXPECT_EQ(parsed.SearchMask, c.mask) << c.line;
    EXPECT_EQ(parsed.DirCode, c.code) << c.line;
  }
}

TEST(DirLine, MaskStaysWithin255Characters) {
  std::string path = "/" + std::string(250, 'p');
  harvest::DirLine parsed = ParseDirLine("DIR = " + path + " LNG");
  EXPECT_EQ(parsed.SearchMask, (path + "/*.*").substr(0, 255));
  EXPECT_EQ(parsed.DirCode, "LNG");
}

TEST(DirLine, DirectoryPartIsCutAfterTheLastSlash) {
  EXPECT_EQ(DirectoryPart("/srv/files/*.*"), "/srv/files/");
  EXPECT_EQ(DirectoryPart("/srv/files/*.ZIP"), "/srv/files/");
  EXPECT_EQ(DirectoryPart("area/*.*"), "area/");
  EXPECT_EQ(DirectoryPart("*.ZIP"), "./");  // a name like -x.ZIP is no option then
  EXPECT_EQ(DirectoryPart("-area/*.*"), "./-area/");
  EXPECT_EQ(DirectoryPart("/*.*"), "/");
}

}  // namespace
