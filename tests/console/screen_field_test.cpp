#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"

namespace {

TEST(CurrentFileField, LongNamesAreCutAtTheEndOfTheRow) {
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"GAME.ZIP", "GAME.ZIP"},
      {std::string(44, 'n'), std::string(44, 'n')},
      {std::string(45, 'n'), std::string(44, 'n')},
      {std::string(251, 'n') + ".zip", std::string(44, 'n')},
      // Characters, not bytes: 44 UTF-8 letters of two bytes each, never half of one.
      {std::string(40, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.zip", std::string(40, 'a') + "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
      {"TAB\tNAME", "TAB?NAME"},
  };
  for (const Case& c : cases) EXPECT_EQ(console::CurrentFileField(c.name), c.shown) << c.name;
}

}  // namespace
