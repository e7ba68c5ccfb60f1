#include "harvest/code_page.h"

#include <gtest/gtest.h>

#include <string>

using harvest::IsValidUtf8;
using harvest::Utf8ToCp437;
using harvest::WholeUtf8Length;

namespace {

TEST(CodePage, ValidUtf8) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII\x01\x7f", true},
      {"Caf\xc3\xa9", true},
      {"\xe2\x82\xac \xf0\x9f\x8e\xae", true},      // three and four bytes
      {"\xef\xbb\xbf", true},                      // the byte-order mark
      {"caf\x82", false},                          // a CP437 accented letter: a stray continuation
      {"\xc3", false},                             // cut short
      {"\xe2\x82", false},
      {"\xc3(", false},                            // a lead without its continuation
      {"\xc0\xaf", false},                         // overlong forms
      {"\xe0\x80\xaf", false},
      {"\xf0\x80\x80\xaf", false},
      {"\xed\xa0\x80", false},                     // a surrogate
      {"\xf4\x90\x80\x80", false},                 // above U+10FFFF
      {"\xf5\x80\x80\x80", false},
      {"\xff", false},
      {"\xdb\xdb\xdb", false},                     // CP437 blocks
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(CodePage, WholeUtf8LengthDropsACutCharacter) {
  struct Case {
    std::string text;
    std::size_t length;
  } cases[] = {
      {"", 0},         {"abc", 3},
      {"a\xc3\xa9", 3}, {"a\xc3", 1},
      {"a\xe2\x82\xac", 4}, {"a\xe2\x82", 1}, {"a\xe2", 1},
      {"a\xf0\x9f\x8e\xae", 5}, {"a\xf0\x9f\x8e", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(WholeUtf8Length(c.text), c.length) << c.text;
}

TEST(CodePage, Utf8ToCp437) {
  struct Case {
    std::string utf8;
    std::string cp437;
  } cases[] = {
      {"Caf\xc3\xa9", "Caf\x82"},                                    // é -> 130
      {"\xc3\x87\xc3\xbc\xc3\xa9", "\x80\x81\x82"},                  // the first of the table
      {"\xc2\xbb", "\xaf"},                                          // » -> 175, the last letter kept
      {"\xe2\x96\x91\xe2\x94\x80\xe2\x96\x88", "\xb0\xc4\xdb"},      // ░ ─ █
      {"\xce\xb1\xc3\x9f\xcf\x80\xe2\x88\x9a\xe2\x96\xa0", "\xe0\xe1\xe3\xfb\xfe"},  // α ß π √ ■
      {"\xe2\x82\xa7\xc6\x92\xe2\x8c\x90", "\x9e\x9f\xa9"},          // ₧ ƒ ⌐
      // The pictures at the control bytes never become those bytes: an ASCII
      // form where one reads naturally, else "?".
      {"\xe2\x98\xba \xe2\x80\xa2 \xe2\x86\x90 \xe2\x86\x92 \xe2\x86\x94", ":) * <- -> <->"},  // ☺ • ← → ↔
      {"\xe2\x96\xba\xe2\x97\x84\xe2\x96\xb2\xe2\x86\x91\xe2\x80\xbc\xe2\x97\x8b\xe2\x96\xac", "><^^!!o-"},
      {"\xc2\xa7\xc2\xb6\xe2\x99\xaa\xe2\x8c\x82\xe2\x96\xbc\xe2\x99\x82", "??????"},  // § ¶ ♪ ⌂ ▼ ♂
      {"\xc3\xa9 x\xe2\x86\x90[Hello world", "\x82 x<-[Hello world"},  // no escape made of ←
      // ASCII forms for typographic marks; the no-break space is a blank.
      {"\xe2\x80\x98q\xe2\x80\x99 \xe2\x80\x9cq\xe2\x80\x9d", "'q' \"q\""},
      {"a\xe2\x80\x93" "b\xe2\x80\x94" "c\xe2\x88\x92" "d", "a-b-c-d"},
      {"wait\xe2\x80\xa6", "wait..."},
      {"5\xc2\xa0km", "5 km"},
      // Marks that show nothing by themselves are dropped.
      {"e\xcc\x81t\xc3\xa9", "et\x82"},                              // a combining accent
      {"\xef\xbb\xbfX\xe2\x80\x8bY\xef\xb8\x8f", "XY"},              // BOM, zero-width space, variation selector
      {"\xc2\x9b" "31m", "31m"},                                     // a C1 control
      {"a\xc2\xad" "b", "ab"},                                       // a soft hyphen
      // Characters CP437 lacks become "?", one per character.
      {"5\xe2\x82\xac", "5?"},                                       // €
      {"\xf0\x9f\x8e\xae game", "? game"},                           // an emoji
      {"\xe6\x97\xa5\xe6\x9c\xac", "??"},
      {"\xc5\x93\xc5\x81", "??"},                                    // œ Ł
      {"ASCII \x1b[0m\t\x01", "ASCII \x1b[0m\t\x01"},                // ASCII as it is
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

// For names: one byte per character, or refused; no substitute, nothing dropped.
TEST(CodePage, Utf8ToCp437ExactlyRefusesWhatCp437Lacks) {
  struct Case {
    std::string utf8;
    bool converted;
    std::string cp437;
  } cases[] = {
      {"caf\xc3\xa9.zip", true, "caf\x82.zip"},
      {"\xc3\x87\xc2\xbb\xce\xb1", true, "\x80\xaf\xe0"},
      {"\xc2\xa0", true, "\xff"},           // the no-break space is CP437's byte 255 here
      {"\xe2\x98\xba", true, "\x01"},       // a control picture: the walk refuses that byte
      {"plain.zip", true, "plain.zip"},
      {"5\xe2\x82\xac.zip", false, ""},     // €
      {"a\xe2\x80\x93" "b", false, ""},     // no ASCII form for a dash
      {"e\xcc\x81", false, ""},              // nor a dropped combining accent
      {"\xef\xbb\xbfx", false, ""},          // nor a dropped BOM
      {"\xf0\x9f\x8e\xae", false, ""},
      {"\xc3", false, ""},                    // not UTF-8 at all
  };
  for (const Case& c : cases) {
    std::string converted;
    EXPECT_EQ(harvest::Utf8ToCp437Exactly(c.utf8, converted), c.converted) << c.utf8;
    if (c.converted) {
      EXPECT_EQ(converted, c.cp437) << c.utf8;
    }
  }
}

}  // namespace
