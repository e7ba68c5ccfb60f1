/*
 * Checks how FILES.BBS and DESCRIPT.ION lines become descriptions by file name, and which file
 * names count as such lists. Each test hands raw lines to one of the two parsers, which adds
 * entries to the test's own DescriptionList, and then looks names up through Of. Both parsers can
 * fill the same list, and then the order of the calls decides which text a name keeps.
 */
#include "harvest/description_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using harvest::DescriptionList;

namespace {

using Lines = std::vector<std::string>;

std::string Of(const DescriptionList& list, const std::string& name) {
  const std::string* text = harvest::ListedDescription(list, name);
  return text == nullptr ? "<none>" : *text;
}

TEST(DescriptionList, FilesBbs) {
  DescriptionList list;
  harvest::AddFilesBbs({"GAME.ZIP  A fast game",
                        "          | with sound",
                        "                  and music",
                        "|and a mark alone",
                        "tool.arj\tUnpacks things",
                        "EMPTY.ZIP",
                        "BOXES.ZIP \xdb\xdb\xdb",
                        "",
                        "   continued after a blank line: nobody's",
                        "CAFE.ZIP  Caf\xc3\xa9 \xe2\x80\x9cguide\xe2\x80\x9d",  // UTF-8
                        "OLD.ZIP   Caf\x82 in CP437",
                        "GAME.ZIP  a second line for a name is not taken",
                        "BELL.ZIP  rings\x07 \x1b[1mbold\x1b[0m"},
                       list);
  // Continuation lines lose their leading blanks and the "|" mark, then join with one blank each.
  // The later GAME.ZIP line adds nothing.
  EXPECT_EQ(Of(list, "GAME.ZIP"), " A fast game with sound and music and a mark alone");
  EXPECT_EQ(Of(list, "game.zip"), Of(list, "GAME.ZIP"));  // names match in any letter case
  EXPECT_EQ(Of(list, "TOOL.ARJ"), " Unpacks things");
  EXPECT_EQ(Of(list, "EMPTY.ZIP"), "<none>");
  // The blank line after BOXES.ZIP also ends its entry; if the indented line after that were
  // joined on, this lookup would find text.
  EXPECT_EQ(Of(list, "BOXES.ZIP"), "<none>");  // cleans to nothing
  // This line is UTF-8 and OLD.ZIP's is not, yet both come out right from one call, so the
  // encoding is judged line by line.
  EXPECT_EQ(Of(list, "CAFE.ZIP"), " Caf\x82 \"guide\"");
  EXPECT_EQ(Of(list, "OLD.ZIP"), " Caf\x82 in CP437");
  EXPECT_EQ(Of(list, "BELL.ZIP"), " rings bold");
  EXPECT_EQ(Of(list, "MISSING.ZIP"), "<none>");
}

TEST(DescriptionList, DescriptIon) {
  DescriptionList list;
  harvest::AddDescriptIon({"game.zip A fast game",
                           "\"my long name.zip\" Quoted because of its blanks",
                           "notes.txt Read me\x04\xc2 extension data",
                           "\"broken.zip no closing quote",
                           "\x04 nothing but extension data",
                           "plain.zip    several blanks before it",
                           "tc.zip First line\\nsecond line\x04\xc2",
                           "notc.zip a\\nb stays\x04"},
                          list);
  EXPECT_EQ(Of(list, "GAME.ZIP"), " A fast game");
  EXPECT_EQ(Of(list, "My Long Name.zip"), " Quoted because of its blanks");
  EXPECT_EQ(Of(list, "notes.txt"), " Read me");
  // Without a closing quote the line gives no entry, neither with the quote as part of the name
  // nor without it.
  EXPECT_EQ(Of(list, "\"broken.zip"), "<none>");
  EXPECT_EQ(Of(list, "broken.zip"), "<none>");
  EXPECT_EQ(Of(list, "plain.zip"), " several blanks before it");
  // The two characters \n become a blank only where the data after \x04 begins with \xc2; notc.zip
  // has a bare \x04 and keeps them.
  EXPECT_EQ(Of(list, "tc.zip"), " First line second line");
  EXPECT_EQ(Of(list, "notc.zip"), " a\\nb stays");
}

TEST(DescriptionList, TheFirstListWinsAndTextStaysWithinItsLimit) {
  DescriptionList list;
  harvest::AddFilesBbs({"GAME.ZIP  from FILES.BBS"}, list);
  harvest::AddDescriptIon({"game.zip from DESCRIPT.ION", "other.zip only here"}, list);
  EXPECT_EQ(Of(list, "GAME.ZIP"), " from FILES.BBS");
  EXPECT_EQ(Of(list, "OTHER.ZIP"), " only here");

  Lines many = {"BIG.ZIP first"};
  for (int i = 0; i < 200; ++i) many.push_back("  " + std::string(70, 'x'));
  DescriptionList big;
  harvest::AddFilesBbs(many, big);
  EXPECT_LE(Of(big, "BIG.ZIP").size(), 1u + 4096u);  // a blank, then at most 4096 characters
  // "first" and 57 whole lines make 5 + 57 * 71 = 4052 characters, so this bound holds whether or
  // not a 58th line is cut to fit.
  EXPECT_GT(Of(big, "BIG.ZIP").size(), 4000u);
}

TEST(DescriptionList, ListNames) {
  for (const char* name : {"FILES.BBS", "files.bbs", "Files.Bbs", "DESCRIPT.ION", "descript.ion"})
    EXPECT_TRUE(harvest::IsDescriptionListName(name)) << name;
  // The whole name must match: neither a shortened name nor one with a further extension will do.
  for (const char* name : {"FILES.BB", "FILES.BBS.OLD", "DESCRIPT", "FILE_ID.DIZ"})
    EXPECT_FALSE(harvest::IsDescriptionListName(name)) << name;
}

}  // namespace
