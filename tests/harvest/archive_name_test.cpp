#include "harvest/archive_name.h"

#include <gtest/gtest.h>

using harvest::ArchiveExt;
using harvest::IsSelected;
using harvest::PaddedName;

namespace {

TEST(ArchiveName, PaddedNameIsTwelveCharacters) {
  EXPECT_EQ(PaddedName("GAME.ZIP"), "GAME.ZIP    ");
  EXPECT_EQ(PaddedName("ABCDEFGH.ZIP"), "ABCDEFGH.ZIP");
  EXPECT_EQ(PaddedName("X"), "X           ");
}

TEST(ArchiveName, ArchiveExtAndSelection) {
  struct Case {
    const char* name;
    const char* ext;
    bool selectedWithScanExt;
  } cases[] = {
      {"GAME.ZIP", "ZIP", true},
      {"game.zip", "zip", true},  // kept as stored, tested in capitals
      {"NOTES.PAR", "PAR", false},  // no three-letter run across two types
      {"APP.IPA", "IPA", false},
      {"DOC.LHA", "LHA", true},     // handled by lha
      {"GAME.ZIP~", "ZIP~", false},  // the whole text after the full stop
      {"v1.2.zip", "zip", true},     // the last full stop counts
      {"A.TAR.GZ", "GZ ", false},
      {"ZIPFILE", "ZIP", true},    // no full stop: the first three characters
      {"README.TXT", "TXT", false},
      {"TOOL.EXE", "EXE", true},
      {"PKG.SDN", "SDN", true},
      {"OLD.LZH", "LZH", true},
      {"X.ZI", "ZI ", false},               // completed by the padding
      {"ABCDEFGHIJ.Z", "Z  ", false},       // full stop among the last three
      {"ABCDEFGHIJK.", "   ", false},
      {".zip", "zip", true},
      {"XEZ", "XEZ", false},
      {"ZIP", "ZIP", true},
  };
  for (const Case& c : cases) {
    std::string ext = ArchiveExt(PaddedName(c.name));
    EXPECT_EQ(ext, c.ext) << c.name;
    EXPECT_EQ(IsSelected(ext, 'Y'), c.selectedWithScanExt) << c.name;
    EXPECT_TRUE(IsSelected(ext, 'N')) << c.name;
  }
}

}  // namespace

namespace {

TEST(ArchiveName, OtherArchiveTypes) {
  struct Case {
    const char* name;
    bool other;
  } cases[] = {
      {"GAME.RAR", true},     {"game.rar", true},      {"PKG.7Z", true},      {"SETUP.CAB", true},
      {"SRC.TAR", true},      {"SRC.TGZ", true},       {"src.tar.gz", true},  {"SRC.TBZ", true},
      {"SRC.TBZ2", true},     {"src.tar.bz2", true},   {"SRC.TXZ", true},     {"src.tar.xz", true},
      {"SRC.TZST", true},     {"src.tar.zst", true},   {"v1.2.tar.gz", true}, {"A.B.TAR.XZ", true},
      {"GAME.ZIP", false},    {"DATA.GZ", false},      {"tar.gz", false},     {"X.TAR.GZ~", false},
      {"RAR", false},         {"GAME.RAR.TXT", false}, {".tar.gz", true},     {"NOTES.TAR.Z", false},
  };
  for (const Case& c : cases) EXPECT_EQ(harvest::IsOtherArchiveType(c.name), c.other) << c.name;
}

}  // namespace
