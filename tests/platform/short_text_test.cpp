#include "platform/short_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShortText, PrintableMasksEveryControlCharacter) {
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"GAME.ZIP", "GAME.ZIP"},
      {"\x1b[1mX.ZIP", "?[1mX.ZIP"},
      {std::string("N\0L", 3), "N?L"},
      {"DEL\x7f", "DEL?"},
      // C1 controls in UTF-8, one "?" each: U+009B (CSI), U+0080, U+009F.
      {"a\xc2\x9b" "31mb.zip", "a?31mb.zip"},
      {"\xc2\x80\xc2\x9f", "??"},
      // Other characters of two bytes stay, and so do bytes of no UTF-8 form.
      {"caf\xc3\xa9 \xc2\xa0\xc2\xbb", "caf\xc3\xa9 \xc2\xa0\xc2\xbb"},
      {"\x9b\x82\xc2", "\x9b\x82\xc2"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Printable(c.name), c.shown) << c.name;
}

}  // namespace
