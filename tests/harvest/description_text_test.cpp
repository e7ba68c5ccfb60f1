#include "harvest/description_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using harvest::AppendDescriptionLine;
using harvest::CleanDescriptionLine;
using harvest::GatherDescription;
using harvest::RemoveControlChars;
using harvest::StripHighChars;

namespace {

// GatherDescription over a file holding exactly these bytes.
std::string GatherFrom(const std::string& bytes, bool dropSauce = false) {
  char path[] = "/tmp/tarvell-diz-XXXXXX";
  int fd = mkstemp(path);
  close(fd);
  std::ofstream(path, std::ios::binary) << bytes;
  platform::TextFile file;
  file.OpenRead(path);
  std::string text = GatherDescription(file, dropSauce);
  file.Close();
  unlink(path);
  return text;
}

// A SAUCE record of 128 bytes with `comments` comment lines, and its comment
// block before it.
std::string Sauce(int comments) {
  std::string record = "SAUCE00" + std::string("Title of the art") + std::string(128 - 23, ' ');
  record[104] = static_cast<char>(comments);
  std::string block;
  if (comments > 0) block = "COMNT" + std::string(64 * comments, 'c');
  return block + record;
}

TEST(DescriptionText, StripHighCharsKeepsCodesBelow176) {
  EXPECT_EQ(StripHighChars("a\xb0" "b\xdb\xff" "c\xaf\x80\x01"), "abc\xaf\x80\x01");
}

TEST(DescriptionText, CleaningOneLine) {
  struct Case {
    const char* line;
    const char* cleaned;
  } cases[] = {
      {"cards.  Shows GIF and PCX\tfiles.", "cards. Shows GIF and PCX files."},
      {"\xdb\xdb\xdb\xdb\xdb\xdb", ""},
      {"   leading run", " leading run"},      // a leading run becomes one blank
      {" one leading", " one leading"},
      {"trailing   ", "trailing"},
      {"\t\t", ""},
      {"a\t \tb", "a b"},                       // tabs become blanks before the runs go
      {"box \xc4\xc4\xc4 text", "box text"},   // the blanks around removed characters meet
      {"caf\x82 cr\x8a" "me", "caf\x82 cr\x8a" "me"},
      // Control characters go: an escape sequence whole, any other alone.
      {"bell\x07here", "bellhere"},
      {"\x1b[1;33mYellow\x1b[0m text", "Yellow text"},
      {"\x1b[2J\x1b[1;1H  Title  \x1b[K", " Title"},  // the blanks around removed ones meet
      {"a\x1b[5C\tb\x7f", "a b"},
      {"\x1b[\xdb\xdbm", "m"},                          // a high character ends the sequence
  };
  for (const Case& c : cases) EXPECT_EQ(CleanDescriptionLine(c.line), c.cleaned) << c.line;
}

// CleanDescriptionLine filters in one pass: every line of up to five
// characters from an alphabet of escapes, parameters, tabs, blanks, control and
// high characters is cleaned as the filters one after the other clean it.
TEST(DescriptionText, CleaningInOnePassEqualsTheFiltersInTurn) {
  const std::string alphabet("\x1b[1;m\t a\xb0\x01");
  std::string line;
  for (int length = 0; length <= 5; ++length) {
    std::vector<std::size_t> digits(static_cast<std::size_t>(length), 0);
    for (;;) {
      line.clear();
      for (std::size_t d : digits) line += alphabet[d];
      std::string reference;
      for (char c : StripHighChars(RemoveControlChars(line))) {
        if (c == '\t') c = ' ';
        if (c == ' ' && !reference.empty() && reference.back() == ' ') continue;
        reference += c;
      }
      if (!reference.empty() && reference.back() == ' ') reference.pop_back();
      ASSERT_EQ(CleanDescriptionLine(line), reference) << line;
      std::size_t at = 0;
      while (at < digits.size() && ++digits[at] == alphabet.size()) digits[at++] = 0;
      if (at == digits.size()) break;
    }
  }
}

TEST(DescriptionText, RemoveControlChars) {
  struct Case {
    std::string line;
    std::string kept;
  } cases[] = {
      {"\x1b[0m", ""},
      {"\x1b[m", ""},                          // no parameters
      {"\x1b[38;5;208mX", "X"},                // 256-colour form
      {"\x1b[?25lX", "X"},                     // private parameters
      {"\x1b[1 qX", "X"},                      // an intermediate character
      {"\x1b[2~X", "X"},                       // any final character from @ to ~
      {"\x1b[12;", ""},                        // cut short by the end of the line
      {"\x1b[12\x07X", "X"},                   // ended by a control character, which goes too
      {"\x1b" "cX", "cX"},                      // an ESC without [ goes alone
      {"X\x1b", "X"},
      {"[0m", "[0m"},                           // a [ without ESC stays
      {std::string("a\0b\x01\x1f\x7f", 6), "ab"},
      {"tab\tstays", "tab\tstays"},
      {"\x80\x9b\xaf\xdb", "\x80\x9b\xaf\xdb"},  // 128 and above are not control characters here
  };
  for (const Case& c : cases) EXPECT_EQ(RemoveControlChars(c.line), c.kept) << c.line;
}

TEST(DescriptionText, LinesAreJoinedWithOneBlankEach) {
  std::string text;
  EXPECT_TRUE(AppendDescriptionLine(text, "First"));
  EXPECT_TRUE(AppendDescriptionLine(text, "\xdb\xdb"));  // cleans to nothing: dropped
  EXPECT_TRUE(AppendDescriptionLine(text, "  indented"));  // begins with a blank: two in a row
  EXPECT_EQ(text, " First  indented");
}

TEST(DescriptionText, WorkedExampleFromTheFile) {
  EXPECT_EQ(GatherFrom("PicView 2.1 - a fast picture viewer for VGA\r\n"
                       "cards.  Shows GIF and PCX\tfiles.\r\n"
                       "\xdb\xdb\xdb\xdb\xdb\xdb\r\n"),
            " PicView 2.1 - a fast picture viewer for VGA cards. Shows GIF and PCX files.");
}

TEST(DescriptionText, ReadingRules) {
  const std::string paragraph = "A long paragraph without hard line breaks, " + std::string(120, 'w') + " end.";
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      // A Ctrl-Z ends the file; what follows is never gathered.
      {"Kept\r\n\x1aSAUCE record\r\n", " Kept"},
      // CR LF, LF and CR each end a line.
      {"one\ntwo\nthree\n", " one two three"},
      {"one\r\ntwo\rthree\n\nfour", " one two three four"},
      // A line is taken whole, however long.
      {std::string(90, 'w') + "\r\nnext", " " + std::string(90, 'w') + " next"},
      {paragraph + "\n", " " + paragraph},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GatherFrom(c.bytes), c.text) << c.bytes;
}

TEST(DescriptionText, Utf8IsReadAsCp437) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"Caf\xc3\xa9 cr\xc3\xa8me\n", " Caf\x82 cr\x8a" "me"},
      // The byte-order mark goes; box drawing and Greek are stripped as in CP437.
      {"\xef\xbb\xbfPlain\r\n", " Plain"},
      {"\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 Box \xce\xb1\n", "  Box"},
      // What CP437 lacks is "?", or its ASCII form for typographic marks.
      {"Price 5\xe2\x82\xac \xe2\x80\x93 \xe2\x80\x9cnew\xe2\x80\x9d\xe2\x80\xa6\n", " Price 5? - \"new\"..."},
      // Every line of the file counts: one stray byte makes the whole file CP437.
      {"Caf\xc3\xa9\nna\xefve\n", " Caf\xa9 nave"},
      {"\xc3\xa9t\xc3\n", " \xa9t"},  // a cut sequence is not UTF-8 either
      // The pictures CP437 draws at control bytes do not become those bytes,
      // which would vanish or, for ←, an escape swallowing what follows.
      {"\xc3\xa9 x\xe2\x86\x90[Hello world \xe2\x98\xba \xe2\x80\xa2 \xc2\xa7 \xc2\xb6\n",
       " \x82 x<-[Hello world :) * ? ?"},
      // CP437 text stays as it is.
      {"caf\x82 \x9b" "5\r\n", " caf\x82 \x9b" "5"},
  };
  for (const Case& c : cases) EXPECT_EQ(GatherFrom(c.bytes), c.text) << c.bytes;
}

TEST(DescriptionText, StaysWithin4096Characters) {
  // The limit counts what is kept, not the blank before the first line: the
  // text is that blank and at most 4096 characters.
  // 49 lines of 82 characters keep 49 * 83 - 1 = 4066; of a 50th line of one
  // word the 29 characters that fit after its blank are taken, and the later
  // lines are left out.
  std::string bytes;
  for (int i = 0; i < 50; ++i) bytes += std::string(82, static_cast<char>('a' + i % 26)) + "\r\n";
  bytes += "short\r\n";
  std::string text = GatherFrom(bytes);
  EXPECT_EQ(text.size(), 1u + 4096u);
  EXPECT_EQ(text.substr(49u * 83u), " " + std::string(29, static_cast<char>('a' + 49 % 26)));

  // Of a paragraph longer than the limit, the words that fit whole.
  std::string words;
  while (words.size() < 5000) words += "word" + std::to_string(words.size() % 10) + " ";
  text = GatherFrom(words + "\n" + "after\n");
  EXPECT_LE(text.size(), 1u + 4096u);
  EXPECT_GT(text.size(), 1u + 4096u - 7u);
  EXPECT_EQ(text, " " + words.substr(0, text.size() - 1));
  EXPECT_EQ(words[text.size() - 1], ' ');

  // A word that ends exactly at the 4096th character is kept, in a first line
  // and in a later one.
  const std::string firstLine = std::string(4091, 'a') + " word";
  EXPECT_EQ(GatherFrom(firstLine + " more\n"), " " + firstLine);
  EXPECT_EQ(GatherFrom(firstLine + "\nnext\n"), " " + firstLine);
  std::string full = " " + std::string(4096 - 11, 'x');
  EXPECT_TRUE(AppendDescriptionLine(full, "0123456789"));
  EXPECT_EQ(full.size(), 1u + 4096u);
  EXPECT_FALSE(AppendDescriptionLine(full, "y"));
  EXPECT_EQ(full.size(), 1u + 4096u);
  // One character of room is no room for a later line: its blank comes first.
  std::string nearlyFull = " " + std::string(4095, 'x');
  EXPECT_FALSE(AppendDescriptionLine(nearlyFull, "y"));
  EXPECT_EQ(nearlyFull.size(), 1u + 4095u);
  // A line that cleans to nothing still fits.
  EXPECT_TRUE(AppendDescriptionLine(full, "\x1b[0m\xdb"));
}

TEST(DescriptionText, ReadingStopsAfter64KiB) {
  // Lines beyond the first 64 KiB are not read; a line cut there keeps no half
  // UTF-8 character, so the file is still read as UTF-8.
  const std::size_t limit = harvest::kDescriptionReadLimit;
  std::string bytes = "\xc3\xa9t\xc3\xa9\n" + std::string(limit - 7, ' ') + "\xc3\xa9" + "tail\nnext\n";
  EXPECT_EQ(GatherFrom(bytes), " \x82t\x82");
}

}  // namespace

namespace {

TEST(DescriptionText, SauceIsNeverRead) {
  EXPECT_EQ(harvest::SauceLength(""), 0u);
  EXPECT_EQ(harvest::SauceLength("text" + Sauce(0)), 128u);
  EXPECT_EQ(harvest::SauceLength("text" + Sauce(2)), 128u + 5 + 128);
  EXPECT_EQ(harvest::SauceLength(Sauce(0) + "x"), 0u);  // not at the end: no record
  std::string noBlock = "text" + Sauce(0);
  noBlock[4 + 104] = 3;  // comment lines announced, no block before it
  EXPECT_EQ(harvest::SauceLength(noBlock), 128u);

  struct Case {
    std::string bytes;
    bool dropSauce;
    std::string text;
  } cases[] = {
      {"Cool art\r\n\x1a" + Sauce(0), true, " Cool art"},      // the Ctrl-Z ends it anyway
      {"Cool art\r\n" + Sauce(0), true, " Cool art"},           // no Ctrl-Z: the record is cut off
      {"Cool art\r\n" + Sauce(1), true, " Cool art"},           // with its comment block
      {"Cool art\r\nSAUCE00 is a word", true, " Cool art SAUCE00 is a word"},
      {"Cool art\r\n" + Sauce(0), false, " Cool art " + CleanDescriptionLine(Sauce(0))},
  };
  for (const Case& c : cases) EXPECT_EQ(GatherFrom(c.bytes, c.dropSauce), c.text) << c.bytes;
}

}  // namespace
