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
