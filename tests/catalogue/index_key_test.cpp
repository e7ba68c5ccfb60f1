#include "catalogue/index_key.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue/catalogue_sandbox.h"

namespace {

using catalogue::CompareKeys;
using catalogue::DateKeyOf;
using catalogue_testing::KeyIs;
using catalogue::MakeKey;
using catalogue::NameKeyOf;

// An entry line as the harvest writes it: name, size, two spaces, date, rest.
std::string EntryLine(const std::string& name, const std::string& date, const std::string& rest = "  text") {
  std::string padded = name + std::string(12 - name.size(), ' ');
  return padded + "   123456" + "  " + date + rest;
}

TEST(DateKey, BothDateFormsGiveYearMonthDay) {
  EXPECT_TRUE(KeyIs(DateKeyOf(EntryLine("GAME.ZIP", "03-14-95"), 'E'), "19950314"));
  EXPECT_TRUE(KeyIs(DateKeyOf(EntryLine("GAME.ZIP", "14-03-95"), 'F'), "19950314"));
  // The separator columns are not read.
  EXPECT_TRUE(KeyIs(DateKeyOf(EntryLine("GAME.ZIP", "03x14y95"), 'E'), "19950314"));
}

TEST(DateKey, CenturyWindow) {
  struct Case {
    const char* year;
    const char* key;
  } cases[] = {
      {"80", "19800314"}, {"99", "19990314"}, {"00", "20000314"}, {"01", "20010314"},
      {"79", "20790314"}, {"-9", "19-90314"}, {"9 ", "199 0314"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(KeyIs(DateKeyOf(EntryLine("A", std::string("03-14-") + c.year), 'E'), c.key)) << c.year;
  // 2001 now sorts after 1985.
  EXPECT_GT(CompareKeys(DateKeyOf(EntryLine("A", "01-01-01"), 'E'), DateKeyOf(EntryLine("A", "12-31-85"), 'E')), 0);
}

TEST(DateKey, PartsBeyondAShortLineAddNothing) {
  const std::string full = EntryLine("A", "03-14-95", "");  // 31 characters
  struct Case {
    std::size_t length;
    char form;
    const char* key;
  } cases[] = {
      {0, 'E', "19"},         {23, 'E', "19"},        {24, 'E', "190"},       {25, 'E', "1903"},
      {27, 'E', "19031"},     {28, 'E', "190314"},    {30, 'E', "1990314"},   {30, 'F', "1991403"},
      {31, 'E', "19950314"},  {28, 'F', "191403"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(KeyIs(DateKeyOf(full.substr(0, c.length), c.form), c.key)) << c.length << c.form;
}

TEST(NameKey, WholeNameInCapitalsFullStopsLowest) {
  struct Case {
    std::string name;
    std::string key;
  } cases[] = {
      // The whole name; each full stop below every other character.
      {"GAME.ZIP", "GAME\x01ZIP"},
      {"ABCDEFGHIJ.Z", "ABCDEFGHIJ\x01Z"},
      {"A.B.C", "A\x01" "B\x01" "C"},
      {"README", "README"},
      {".profile", "\x01PROFILE"},
      {"", ""},
      {"synchronet-3.20-linux.zip", "SYNCHRONET-3\x01" "20-LINUX\x01ZIP"},
      // Letters in capitals, so names sort without regard to case; other bytes
      // stay, and a name in capitals keeps its key.
      {"gamma.zip", "GAMMA\x01ZIP"},
      {"Delta_1.Zip", "DELTA_1\x01ZIP"},
      {"_[x]`~.zip", "_[X]`~\x01ZIP"},
      {"caf\x82" "e\x90.zip", "CAF\x82" "E\x90\x01ZIP"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameKeyOf(c.name), c.key) << c.name;
}

TEST(CompareKeys, ByteOrderShorterLowerNoCaseFolding) {
  struct Case {
    std::string a, b;
    int sign;
  } cases[] = {
      {"ABC", "ABD", -1},
      {"ABC", "ABCD", -1},
      {"ABCD", "ABC", 1},
      {"", "A", -1},
      {"", "", 0},
      {"ALPHA", "ALPHA", 0},
      {"Z", "a", -1},             // no case folding: capitals come first
      {"\x7f", "\x80", -1},       // unsigned codes
      {"\xe9", "z", 1},
      {"ZZ", std::string("ZZ\0", 3), -1},  // a zero character still makes the key longer
      {std::string("A\0B", 3), std::string("A\0", 2), 1},
      {"12345678", "12345679", -1},
  };
  for (const Case& c : cases) {
    int order = CompareKeys(MakeKey(c.a), MakeKey(c.b));
    EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " / " << c.b;
  }
}

TEST(MakeKey, KeepsTheFirstEightCharacters) {
  EXPECT_TRUE(KeyIs(MakeKey("ABCDEFGHIJ"), "ABCDEFGH"));
  EXPECT_EQ(CompareKeys(MakeKey("ABCDEFGHIJ"), MakeKey("ABCDEFGHXX")), 0);
}

}  // namespace
