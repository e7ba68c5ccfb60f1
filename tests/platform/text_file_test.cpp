#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/sandbox.h"

namespace {

std::vector<std::string> ReadAll(const std::string& content, std::size_t capacity) {
  testing_support::Sandbox box;
  box.WriteFile("f.txt", content);
  platform::TextFile file;
  EXPECT_TRUE(file.TryOpenRead(box.Path("f.txt")));
  std::vector<std::string> lines;
  while (!file.AtEnd()) lines.push_back(file.ReadLine(capacity));
  file.Close();
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextFile, LineRules) {
  struct Case {
    std::string content;
    std::size_t capacity;
    Lines lines;
  } cases[] = {
      {"a\r\nb\r\n", 82, {"a", "b"}},
      {"a\rb", 82, {"a", "b"}},                  // CR alone ends a line
      {"a\nb\n", 82, {"a", "b"}},                // LF alone ends a line
      {"a\nb\r\nc\rd", 82, {"a", "b", "c", "d"}},  // the three line ends mixed
      {"a\n\nb", 82, {"a", "", "b"}},
      {"a\n\rb", 82, {"a", "", "b"}},            // LF CR is two line ends
      {"a\r\r\nb", 82, {"a", "", "b"}},
      {"abcdef\nxy", 3, {"abc", "xy"}},
      {"a\r\n\r\nb", 82, {"a", "", "b"}},
      {"a\r\n\x1a" "b\r\n", 82, {"a"}},          // Ctrl-Z ends the file
      {"abcdef\r\nxy\r\n", 3, {"abc", "xy"}},    // the rest of a long line is skipped
      {"", 82, {}},
      {"\r\n", 82, {""}},
      {std::string("a\0b\xff", 4), 82, {std::string("a\0b\xff", 4)}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.content, c.capacity), c.lines);
}

TEST(TextFile, LongFileAcrossBuffers) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += "line " + std::to_string(i) + "\r\n";
  Lines lines = ReadAll(content, 82);
  ASSERT_EQ(lines.size(), 20000u);
  EXPECT_EQ(lines[12345], "line 12345");
}

TEST(TextFile, LinesAcrossTheReadBufferEdge) {
  // The reading buffer holds 64 KiB: a CR LF split by its edge, and a long line
  // cut to its capacity across it.
  constexpr std::size_t kEdge = 64 * 1024;
  const std::string first(kEdge - 1, 'a');
  const std::string longLine = std::string(50, 'b') + std::string(100, 'c');
  const std::string content = first + "\r\n" + "x\r\n" + std::string(kEdge - 50 - 4, 'd') + "\r\n" + longLine + "\r\nz";
  Lines lines = ReadAll(content, 82);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], std::string(82, 'a'));
  EXPECT_EQ(lines[1], "x");
  EXPECT_EQ(lines[3], longLine.substr(0, 82));
  EXPECT_EQ(lines[4], "z");

  // A lone CR as the buffer's last byte with an LF after the edge is one line
  // end; a lone LF there is one too, and the CR after it another.
  for (const char* ending : {"\r\n", "\n\r"}) {
    const std::string split = std::string(kEdge - 1, 'e') + ending + "f";
    lines = ReadAll(split, kEdge);
    const Lines expected = std::string(ending) == "\r\n" ? Lines{std::string(kEdge - 1, 'e'), "f"}
                                                           : Lines{std::string(kEdge - 1, 'e'), "", "f"};
    EXPECT_EQ(lines, expected) << (ending[0] == '\r' ? "CR LF" : "LF CR");
  }
}

TEST(TextFile, WritesCrLfAndAppends) {
  testing_support::Sandbox box;
  platform::TextFile file;
  ASSERT_FALSE(file.TryOpenAppend(box.Path("new.txt")));
  ASSERT_TRUE(file.TryCreate(box.Path("new.txt")));
  file.Write("head ");
  file.WriteLine("one");
  file.Close();
  ASSERT_TRUE(file.TryOpenAppend(box.Path("new.txt")));
  file.WriteLine("two");
  file.Close();
  EXPECT_EQ(box.ReadFile("new.txt"), "head one\r\ntwo\r\n");
  EXPECT_FALSE(file.TryOpenRead(box.Root()));  // a directory is not a text file
  EXPECT_FALSE(file.TryOpenRead(""));
}

}  // namespace

namespace {

TEST(TextFile, OpenWithinADirectory) {
  testing_support::Sandbox box;
  box.MakeDir("area");
  box.MakeDir("other");
  box.WriteFile("area/FILES.BBS", "here\r\n");
  box.WriteFile("other/FILES.BBS", "elsewhere\r\n");
  box.MakeDir("area/SUB");
  box.WriteFile("area/SUB/FILES.BBS", "below\r\n");
  const std::string area = box.Path("area") + "/";
  for (const auto& [name, target] : {std::pair<const char*, const char*>{"files.bbs", "FILES.BBS"},
                                     {"out.bbs", "../other/FILES.BBS"},
                                     {"down.bbs", "SUB/FILES.BBS"},
                                     {"abs.bbs", "/etc/hostname"},
                                     {"loop.bbs", "loop.bbs"}})
    std::filesystem::create_symlink(target, box.Path(std::string("area/") + name));
  struct Case {
    const char* name;
    bool opened;
    const char* line;
  } cases[] = {
      {"FILES.BBS", true, "here"},
      {"files.bbs", true, "here"},  // a link to a file beside it
      {"out.bbs", false, ""},       // a link out of the directory, also one below it
      {"down.bbs", false, ""},
      {"abs.bbs", false, ""},
      {"loop.bbs", false, ""},
      {"SUB", false, ""},           // no regular file
      {"missing", false, ""},
  };
  for (const Case& c : cases) {
    platform::TextFile file;
    ASSERT_EQ(file.TryOpenWithin(area, c.name), c.opened) << c.name;
    if (c.opened) {
      EXPECT_EQ(file.ReadLine(82), c.line) << c.name;
    }
  }
}

}  // namespace
