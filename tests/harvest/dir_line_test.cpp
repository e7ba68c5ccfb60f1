#include "harvest/dir_line.h"

#include <gtest/gtest.h>

using harvest::DirectoryPart;
using harvest::IsDirLine;
using harvest::ParseDirLine;

namespace {

TEST(DirLine, WhichLinesAreDirLines) {
  for (const char* line : {"DIR = /srv/files GAM", "dir = /srv/files GAM", "Dir=x", "DIR", " DIR = /srv/files GAM",
                           "\tDIR\t= /srv GAM"})
    EXPECT_TRUE(IsDirLine(line)) << line;
  for (const char* line : {";DIR = /srv/files GAM", "DI", "", "XDIR = /srv GAM", "FILE = DIR", "DIRECTORY = /srv NEW"})
    EXPECT_FALSE(IsDirLine(line)) << line;
}

// The directories that exist for these cases.
bool IsDirectory(const std::string& path) {
  for (const char* directory : {"/srv/ftp.example.org", "../files", "/tmp/tmp.Ab12", "/srv/my files", "/srv/files/",
                                "/srv/files", "."})
    if (path == directory) return true;
  return false;
}

TEST(DirLine, PathAndCode) {
  struct Case {
    const char* line;
    const char* mask;
    const char* code;
  } cases[] = {
      {"DIR = /srv/files GAM", "/srv/files/*.*", "GAM"},
      {"DIR = /srv/files/games GAM", "/srv/files/games/*.*", "GAM"},
      {"DIR = /srv/upload/*.ZIP NEW", "/srv/upload/*.ZIP", "NEW"},
      {"DIR = /srv/files/util UT", "/srv/files/util/*.*", "UT "},
      // Blanks, tabs or nothing around the "=".
      {"DIR=/srv/files GAM", "/srv/files/*.*", "GAM"},
      {"DIR =  /srv/files GAM", "/srv/files/*.*", "GAM"},
      {"DIR\t=\t/srv/files\tGAM", "/srv/files/*.*", "GAM"},
      // A directory with a full stop in its path is searched whole.
      {"DIR = /srv/ftp.example.org FTP", "/srv/ftp.example.org/*.*", "FTP"},
      {"DIR = ../files UP", "../files/*.*", "UP "},
      {"DIR = /tmp/tmp.Ab12 TMP", "/tmp/tmp.Ab12/*.*", "TMP"},
      {"DIR = . CUR", "./*.*", "CUR"},
      {"DIR = /srv/files/ GAM", "/srv/files/*.*", "GAM"},
      // Any other path with a full stop is a mask, as it stands.
      {"DIR = /srv/new.upl GAM", "/srv/new.upl", "GAM"},
      // Blanks in the path; the code is the last word; trailing blanks go.
      {"DIR = /srv/my files MY", "/srv/my files/*.*", "MY "},
      {"DIR = /srv/files GAM   ", "/srv/files/*.*", "GAM"},
      {"DIR = /srv/files    GAM\t", "/srv/files/*.*", "GAM"},
      {"DIR = /srv/files GAM extra", "/srv/files GAM/*.*", "ext"},
      // A code longer than three characters gives its first three.
      {"DIR = /srv/files GAMES", "/srv/files/*.*", "GAM"},
      {"DIR = /srv/files G", "/srv/files/*.*", "G  "},
      {"dir = area ARC", "area/*.*", "ARC"},
      // A code written in UTF-8 is taken in the list's code page, a CP437 one
      // as it stands: three characters either way.
      {"DIR = /srv/\xc3\xa9t\xc3\xa9 \xc3\x89T\xc3\x89", "/srv/\xc3\xa9t\xc3\xa9/*.*", "\x90T\x90"},
      {"DIR = /srv/files \xc3\x89\xc3\x89\xc3\x89\xc3\x89", "/srv/files/*.*", "\x90\x90\x90"},
      {"DIR = /srv/files \x90T\x90", "/srv/files/*.*", "\x90T\x90"},
      // No code: the first three characters are the code, the path stays whole.
      {"DIR = /srv/files", "/srv/files/*.*", "/sr"},
      // No "=": the whole line is the value.
      {"DIR /srv/files GAM", "DIR /srv/files/*.*", "GAM"},
      // Nothing after the "=": the mask is the root of everything.
      {"DIR =", "/*.*", "   "},
      {"DIR = ", "/*.*", "   "},
  };
  for (const Case& c : cases) {
    harvest::DirLine parsed = ParseDirLine(c.line, IsDirectory);
    EXPECT_EQ(parsed.SearchMask, c.mask) << c.line;
    EXPECT_EQ(parsed.DirCode, c.code) << c.line;
  }
}

TEST(DirLine, MaskStaysWithin255Characters) {
  std::string path = "/" + std::string(250, 'p');
  harvest::DirLine parsed = ParseDirLine("DIR = " + path + " LNG", IsDirectory);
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
