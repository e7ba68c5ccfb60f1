#include "harvest/catalogue_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dir_search.h"

using harvest::ArchiveDateLine;
using harvest::EntryStart;
using harvest::EntryWithoutDescription;
using harvest::FileDateText;
using harvest::WrapDescription;

namespace {

using Lines = std::vector<std::string>;

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

const uint32_t kMarch15of1995 = platform::PackDosTime(1995, 3, 15, 12, 0, 0);
const std::string kFirstLine = "PicView 2.1 - a fast picture viewer for VGA";  // 43 characters
const std::string kSecondLine = "cards. Shows GIF and PCX files.";             // 31 characters
const std::string kPicViewText = " " + kFirstLine + " " + kSecondLine;
const std::string kPicViewStart = "PICVIEW.ZIP " + Blanks(3) + "123456" + "  " + "03-15-95";

TEST(CatalogueEntry, FileDateText) {
  EXPECT_EQ(FileDateText(kMarch15of1995, 'E'), "03-15-95");
  EXPECT_EQ(FileDateText(kMarch15of1995, 'F'), "15-03-95");
  EXPECT_EQ(FileDateText(platform::PackDosTime(2000, 1, 5, 0, 0, 0), 'E'), "01-05-00");
  EXPECT_EQ(FileDateText(platform::PackDosTime(2107, 12, 31, 0, 0, 0), 'F'), "31-12-07");
  EXPECT_EQ(FileDateText(0, 'E'), "00-00-80");  // taken as it is, without validation
  EXPECT_EQ(FileDateText(0xFFFF0000u, 'E'), "15-31-07");
  EXPECT_EQ(FileDateText(kMarch15of1995 & 0xFFFF0000u, 'E'), "03-15-95");  // the time half plays no part
}

TEST(CatalogueEntry, EntryStartKeepsTheDateInItsColumns) {
  EXPECT_EQ(EntryStart("PICVIEW.ZIP ", 123456, "03-15-95"), kPicViewStart);
  EXPECT_EQ(EntryStart("EMPTY.ZIP   ", 0, "03-15-95"), "EMPTY.ZIP           0  03-15-95");
  EXPECT_EQ(EntryStart("NINE.ZIP    ", 999999999, "03-15-95"), "NINE.ZIP    999999999  03-15-95");
  // Ten digits take the first of the two blanks.
  EXPECT_EQ(EntryStart("BIG.ZIP     ", 1234567890, "03-15-95"), "BIG.ZIP     1234567890 03-15-95");
  EXPECT_EQ(EntryStart("HUGE.ZIP    ", 5368709120LL, "03-15-95"), "HUGE.ZIP    5368709120 03-15-95");
  EXPECT_EQ(EntryStart("HUGE.ZIP    ", 12345678901LL, "03-15-95"), "HUGE.ZIP    12056328K  03-15-95");
  EXPECT_EQ(EntryStart("X", 0, "03-15-95").size(), 1u + 11u + 8u);
}

TEST(CatalogueEntry, SizeText) {
  struct Case {
    int64_t size;
    const char* text;
  } cases[] = {
      {0, "0"},
      {9999999999LL, "9999999999"},              // 10 digits: in bytes
      {10000000000LL, "9765625K"},               // 11 digits: whole KiB
      {10000000001LL, "9765626K"},               // rounded up
      {1023999998976LL, "999999999K"},           // 10 characters
      {1023999998977LL, "976563M"},              // 1000000000K would be 11: the next unit
      {INT64_MAX, "8388608T"},
  };
  for (const Case& c : cases) EXPECT_EQ(harvest::SizeText(c.size), c.text) << c.size;
}

TEST(CatalogueEntry, WorkedExample) {
  const Lines plain = {
      kPicViewStart + "  " + kFirstLine + "  " + " " + "GFX",
      "  " + kSecondLine + Blanks(45) + "   .",
  };
  EXPECT_EQ(WrapDescription(kPicViewStart, kPicViewText, "GFX", 80, ""), plain);
  for (const std::string& line : plain) EXPECT_EQ(line.size(), 82u);

  // FORCEDATE and ADD_REAL_DATE Y on 20 January 1996: today's date in front, the
  // note at the end of the last continuation line.
  const std::string forcedStart = "PICVIEW.ZIP " + Blanks(3) + "123456" + "  " + "01-20-96";
  const Lines dated = {
      forcedStart + "  " + kFirstLine + "  " + " " + "GFX",
      "  " + kSecondLine + " " + "(Archive date 03-15-95)" + Blanks(21) + "   .",
  };
  EXPECT_EQ(WrapDescription(forcedStart, kPicViewText, "GFX", 80, "03-15-95"), dated);
}

TEST(CatalogueEntry, FirstCode74) {
  // The entry line's 39 characters end right after "for", before a blank: no
  // word is cut.
  const Lines lines = WrapDescription(kPicViewStart, kPicViewText, "GFX", 74, "");
  const Lines expected = {
      kPicViewStart + "  " + "PicView 2.1 - a fast picture viewer for" + " " + "GFX",
      "  " + std::string("VGA ") + kSecondLine + Blanks(70 - 35) + "   .",
  };
  EXPECT_EQ(lines, expected);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 76u);
}

TEST(CatalogueEntry, ExactFitsStayOnTheirLine) {
  const std::string fortyFive = "abcd efgh ijkl mnop qrst uvwx yzab cdef ghijk";  // 45 characters
  ASSERT_EQ(fortyFive.size(), 45u);
  EXPECT_EQ(WrapDescription(kPicViewStart, " " + fortyFive, "GFX", 80, ""),
            Lines({kPicViewStart + "  " + fortyFive + " GFX"}));
  // With the archive date it gets a line of its own.
  EXPECT_EQ(WrapDescription(kPicViewStart, " " + fortyFive, "GFX", 80, "03-15-95"),
            Lines({kPicViewStart + "  " + fortyFive + " GFX", ArchiveDateLine("03-15-95", 80)}));

  // A continuation line that ends with the text's last character.
  const std::string seventySix = std::string(70, 'k') + " " + "abcde";
  ASSERT_EQ(seventySix.size(), 76u);
  EXPECT_EQ(WrapDescription(kPicViewStart, " intro " + seventySix, "GFX", 80, "03-15-95"),
            Lines({kPicViewStart + "  " + "intro" + Blanks(40) + " GFX", "  " + seventySix + "   .",
                   ArchiveDateLine("03-15-95", 80)}));
}

TEST(CatalogueEntry, ArchiveDateGoesOnItsOwnLineWhenTheNoteDoesNotFit) {
  // The note is added when the last line's text, with its closing blank, plus 25
  // is less than the continuation width, 76.
  struct Case {
    std::size_t lastWord;
    bool noteOnLine;
  } cases[] = {{49, true}, {50, false}, {51, false}};
  for (const Case& c : cases) {
    std::string word(c.lastWord, 'z');
    Lines lines = WrapDescription(kPicViewStart, " first " + word, "GFX", 80, "03-15-95");
    ASSERT_EQ(lines.size(), c.noteOnLine ? 2u : 3u) << c.lastWord;
    if (c.noteOnLine) {
      EXPECT_EQ(lines[1], "  " + word + " (Archive date 03-15-95)" + Blanks(76 - c.lastWord - 24) + "   .");
    } else {
      EXPECT_EQ(lines[1], "  " + word + Blanks(76 - c.lastWord) + "   .");
      EXPECT_EQ(lines[2], ArchiveDateLine("03-15-95", 80));
    }
  }
}

TEST(CatalogueEntry, LongWords) {
  // A first word longer than the entry line's description area leaves that area
  // blank.
  const std::string fifty(50, 'f');
  EXPECT_EQ(WrapDescription(kPicViewStart, " " + fifty + " end", "GFX", 80, ""),
            Lines({kPicViewStart + "  " + Blanks(45) + " GFX", "  " + fifty + " end" + Blanks(22) + "   ."}));

  // A word longer than a continuation line is cut at its width and goes on on
  // the next line.
  std::string word;
  for (int i = 0; i < 82; ++i) word += static_cast<char>('a' + i % 26);
  EXPECT_EQ(WrapDescription(kPicViewStart, " intro " + word + " tail", "GFX", 80, ""),
            Lines({kPicViewStart + "  " + "intro" + Blanks(40) + " GFX", "  " + word.substr(0, 76) + "   .",
                   "  " + word.substr(76) + " tail" + Blanks(76 - 11) + "   ."}));
  // The same with FIRSTCODE 74 (continuation lines of 70) and the word first.
  EXPECT_EQ(WrapDescription(kPicViewStart, " " + word, "GFX", 74, ""),
            Lines({kPicViewStart + "  " + Blanks(39) + " GFX", "  " + word.substr(0, 70) + "   .",
                   "  " + word.substr(70) + " " + Blanks(70 - 13) + "   ."}));
}

TEST(CatalogueEntry, WrapsLongDescriptions) {
  // Three lines of words: every line is FIRSTCODE + 2 long and holds whole words
  // only.
  std::string text;
  for (int i = 0; i < 40; ++i) text += " word" + std::to_string(i);
  Lines lines = WrapDescription(kPicViewStart, text, "GFX", 80, "03-15-95");
  ASSERT_GE(lines.size(), 3u);
  std::string rebuilt;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 82u) << i;
    std::string body = i == 0 ? lines[i].substr(33, 45) : lines[i].substr(2, 76);
    rebuilt += " " + body;
  }
  // Collapsing the padding gives the text back, with the note at its end.
  std::string collapsed;
  for (char c : rebuilt)
    if (c != ' ' || collapsed.empty() || collapsed.back() != ' ') collapsed += c;
  while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  EXPECT_EQ(collapsed, text + " (Archive date 03-15-95)");
}

TEST(CatalogueEntry, EmptyDescription) {
  EXPECT_EQ(WrapDescription(kPicViewStart, "", "GFX", 80, ""), Lines({kPicViewStart + "  " + Blanks(45) + " GFX"}));
  EXPECT_EQ(WrapDescription(kPicViewStart, "", "GFX", 80, "03-15-95"),
            Lines({kPicViewStart + "  " + Blanks(45) + " GFX", ArchiveDateLine("03-15-95", 80)}));
}

TEST(CatalogueEntry, EntryWithoutDescription) {
  const std::string start = "README.TXT  " + Blanks(5) + "2048" + "  " + "03-15-95";
  const std::string storedComment = "  no description" + Blanks(32);  // FIRSTCODE read first
  EXPECT_EQ(EntryWithoutDescription(start, storedComment, "???", 80, ""), Lines({start + storedComment + "???"}));
  EXPECT_EQ(EntryWithoutDescription(start, storedComment, "???", 80, "03-15-95")[0].size(), 82u);
  EXPECT_EQ(EntryWithoutDescription(start, storedComment, "???", 80, "03-15-95"),
            Lines({start + storedComment + "???", "  (Archive date 03-15-95)" + Blanks(55) + " ."}));
  // COMMENT read before FIRSTCODE: the code follows the comment text directly.
  EXPECT_EQ(EntryWithoutDescription(start, "  no description", "???", 80, ""),
            Lines({start + "  no description???"}));
}

TEST(CatalogueEntry, ArchiveDateLineEndsInColumnWPlus2) {
  EXPECT_EQ(ArchiveDateLine("03-15-95", 74), "  (Archive date 03-15-95)" + Blanks(49) + " .");
  EXPECT_EQ(ArchiveDateLine("03-15-95", 74).size(), 76u);
}

}  // namespace
