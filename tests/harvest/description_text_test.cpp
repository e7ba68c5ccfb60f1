#include "harvest/description_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

using harvest::AppendDescriptionLine;
using harvest::CleanDescriptionLine;
using harvest::GatherDescription;
using harvest::StripHighChars;

namespace {

// GatherDescription over a file holding exactly these bytes.
std::string GatherFrom(const std::string& bytes) {
  char path[] = "/tmp/tarvell-diz-XXXXXX";
  int fd = mkstemp(path);
  close(fd);
  std::ofstream(path, std::ios::binary) << bytes;
  platform::TextFile file;
  file.OpenRead(path);
  std::string text = GatherDescription(file);
  file.Close();
  unlink(path);
  return text;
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
      {"bell\x07here", "bell\x07here"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanDescriptionLine(c.line), c.cleaned) << c.line;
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
  // A Ctrl-Z ends the file; what follows is never gathered.
  EXPECT_EQ(GatherFrom("Kept\r\n\x1aSAUCE record\r\n"), " Kept");
  // Lines are cut to 82 characters.
  EXPECT_EQ(GatherFrom(std::string(90, 'w') + "\r\nnext"), " " + std::string(82, 'w') + " next");
  // Line feeds alone do not end a line: they stay as ordinary characters.
  EXPECT_EQ(GatherFrom("one\ntwo\nthree\n"), " one\ntwo\nthree\n");
  EXPECT_EQ(GatherFrom(""), "");
}

TEST(DescriptionText, StaysWithin4096Characters) {
  // 49 lines of 82 characters take 49 * 83 = 4067; a 50th does not fit whole and
  // is dropped with every later line, also a short one that would still fit.
  std::string bytes;
  for (int i = 0; i < 50; ++i) bytes += std::string(82, static_cast<char>('a' + i % 26)) + "\r\n";
  bytes += "short\r\n";
  std::string text = GatherFrom(bytes);
  EXPECT_EQ(text.size(), 49u * 83u);
  EXPECT_EQ(text.substr(text.size() - 82), std::string(82, static_cast<char>('a' + 48 % 26)));

  // A line that ends exactly at 4096 characters is kept.
  std::string full(4096 - 1 - 10, 'x');
  EXPECT_TRUE(AppendDescriptionLine(full, "0123456789"));
  EXPECT_EQ(full.size(), 4096u);
  EXPECT_FALSE(AppendDescriptionLine(full, "y"));
  EXPECT_EQ(full.size(), 4096u);
}

}  // namespace
