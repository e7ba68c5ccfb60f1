/*
 * Holds the CP437 conversions to an outside reference and to each other. Each byte but 0 is
 * converted to UTF-8 and compared with what the system's iconv makes of it. The character table
 * and the way back to a byte are then checked at chosen points, and the upper half of the code
 * page makes the full round trip.
 */
#include "platform/cp437_table.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// The system's own CP437 converter, the reference for the list in UTF-8.
std::string IconvFromCp437(const std::string& text) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // UTF-8 takes at most four bytes for a character, so iconv cannot run out of room.
  std::string in = text, out(text.size() * 4, '\0');
  char* inPtr = &in[0];
  char* outPtr = &out[0];
  std::size_t inLeft = in.size(), outLeft = out.size();
  EXPECT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
  iconv_close(cd);
  // iconv lowers outLeft by what it writes, so this cuts off the unused tail.
  out.resize(out.size() - outLeft);
  return out;
}

TEST(Cp437Table, EveryByteAsIconvConvertsIt) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    EXPECT_EQ(platform::Cp437ToUtf8(text), IconvFromCp437(text)) << "byte " << byte;
  }
  const std::string line = "caf\x82 \xc9\xcd\xbb 100\xf8 \xe1";
  EXPECT_EQ(platform::Cp437ToUtf8(line), "caf\xc3\xa9 \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 100\xc2\xb0 \xc3\x9f");
}

TEST(Cp437Table, Cp437CharacterIsTheCodePagesTable) {
  EXPECT_EQ(platform::Cp437Character(0), U'\0');
  EXPECT_EQ(platform::Cp437Character('A'), U'A');
  EXPECT_EQ(platform::Cp437Character(1), U'\u263A');     // ☺
  EXPECT_EQ(platform::Cp437Character(27), U'\u2190');    // ←
  EXPECT_EQ(platform::Cp437Character(127), U'\u2302');   // ⌂
  EXPECT_EQ(platform::Cp437Character(130), U'\u00E9');   // é
  EXPECT_EQ(platform::Cp437Character(255), U'\u00A0');   // the no-break space
  // Every byte but 0 stands for a character of its own, so the way back is whole.
  for (int byte = 1; byte < 256; ++byte)
    for (int other = byte + 1; other < 256; ++other)
      ASSERT_NE(platform::Cp437Character(static_cast<unsigned char>(byte)),
                platform::Cp437Character(static_cast<unsigned char>(other)))
          << byte << " " << other;
}

TEST(Cp437Table, BothDirectionsShareOneTable) {
  EXPECT_EQ(platform::Cp437Byte(U'\u00e9'), 130);
  EXPECT_EQ(platform::Cp437Byte(U'\u00a0'), 255);
  EXPECT_EQ(platform::Cp437Byte(U'\u263a'), 1);  // the picture of byte 1
  EXPECT_EQ(platform::Cp437Byte(U'\u2302'), 127);
  // The euro sign is not in CP437. The result has to be wider than a byte, or -1 could not be told
  // from 255.
  EXPECT_EQ(platform::Cp437Byte(U'\u20ac'), -1);
  // These bytes all become two or three bytes of UTF-8, which the small decoder below relies on:
  // it would mangle a plain ASCII character.
  for (int byte = 128; byte < 256; ++byte) {
    const std::string utf8 = platform::Cp437ToUtf8(std::string(1, static_cast<char>(byte)));
    char32_t c = 0;
    // For é, 0xC3 gives 3 and 0xA9 adds its low six bits: 3 << 6 | 0x29 is 0xE9.
    for (unsigned char u : utf8) c = (u & 0xC0) == 0x80 ? (c << 6 | (u & 0x3F)) : (u >= 0xE0 ? u & 0x0F : u & 0x1F);
    EXPECT_EQ(platform::Cp437Byte(c), byte);
  }
}

}  // namespace
