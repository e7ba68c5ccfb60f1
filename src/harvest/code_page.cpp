#include "harvest/code_page.h"

namespace harvest {

namespace {

// The characters that CP437 shows for bytes 1 to 31 (the control pictures),
// for byte 127 and for bytes 128 to 255.
constexpr char32_t kLowPictures[31] = {
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC,
    0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kHouse = 0x2302;  // byte 127
constexpr char32_t kHighCharacters[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct CharacterRange {
  char32_t first, last;
  const char* text;  // what the characters become; empty: dropped
};
// Looked at before the CP437 table, so the no-break space is a blank, not the
// byte 255 that the cleaning would strip. The pictures that CP437 draws at the
// control bytes have no byte the list can hold: those that read naturally in
// ASCII get that form here, the others become kMissingCharacter.
constexpr CharacterRange kSubstitutes[] = {
    {0x00A0, 0x00A0, " "},   {0x2010, 0x2015, "-"},   {0x2212, 0x2212, "-"},  {0x2018, 0x201B, "'"},
    {0x201C, 0x201F, "\""},  {0x2026, 0x2026, "..."}, {0x0080, 0x009F, ""},   {0x00AD, 0x00AD, ""},
    {0x0300, 0x036F, ""},    {0x200B, 0x200F, ""},    {0x2060, 0x2060, ""},   {0xFE00, 0xFE0F, ""},
    {0xFEFF, 0xFEFF, ""},
    {0x263A, 0x263B, ":)"},  {0x2022, 0x2022, "*"},   {0x25CB, 0x25CB, "o"},  {0x25BA, 0x25BA, ">"},
    {0x25C4, 0x25C4, "<"},   {0x203C, 0x203C, "!!"},  {0x25AC, 0x25AC, "-"},  {0x2191, 0x2191, "^"},
    {0x2192, 0x2192, "->"},  {0x2190, 0x2190, "<-"},  {0x2194, 0x2194, "<->"}, {0x25B2, 0x25B2, "^"},
};

// The length of the well-formed UTF-8 sequence at `at` with its code point, or
// 0 when none begins there.
std::size_t DecodeAt(const std::string& text, std::size_t at, char32_t& codePoint) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  std::size_t length;
  char32_t value;
  unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[at + i]);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
    value = value << 6 | (c & 0x3F);
  }
  codePoint = value;
  return length;
}

// The CP437 byte of a character, or -1 when CP437 lacks it.
int Cp437Byte(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (int byte = 1; byte < 256; ++byte)
    if (Cp437Character(static_cast<unsigned char>(byte)) == c) return byte;
  return -1;
}

// A byte beyond ASCII that the list can hold: not one of the control bytes,
// at which CP437 draws pictures.
bool IsListByte(int byte) { return byte >= ' ' && byte != 127; }

}  // namespace

char32_t Cp437Character(unsigned char byte) {
  if (byte >= 128) return kHighCharacters[byte - 128];
  if (byte >= 1 && byte <= 31) return kLowPictures[byte - 1];
  if (byte == 127) return kHouse;
  return byte;
}

bool IsValidUtf8(const std::string& text) {
  char32_t c;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = DecodeAt(text, at, c);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::size_t WholeUtf8Length(const std::string& text) {
  // A lead byte among the last three whose sequence runs past the end.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const unsigned char c = static_cast<unsigned char>(text[text.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    const std::size_t needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return needed > back ? text.size() - back : text.size();
  }
  return text.size();
}

std::string Utf8ToCp437(const std::string& text) {
  std::string converted;
  for (std::size_t at = 0; at < text.size();) {
    char32_t c;
    const std::size_t length = DecodeAt(text, at, c);
    if (length == 0) {  // not for valid text; a stray byte is one missing character
      converted += kMissingCharacter;
      ++at;
      continue;
    }
    at += length;
    const CharacterRange* substitute = nullptr;
    for (const CharacterRange& range : kSubstitutes)
      if (c >= range.first && c <= range.last) substitute = &range;
    if (substitute) {
      converted += substitute->text;
      continue;
    }
    const int byte = Cp437Byte(c);
    converted += c < 0x80 || IsListByte(byte) ? static_cast<char>(byte) : kMissingCharacter;
  }
  return converted;
}

bool Utf8ToCp437Exactly(const std::string& text, std::string& converted) {
  converted.clear();
  for (std::size_t at = 0; at < text.size();) {
    char32_t c;
    const std::size_t length = DecodeAt(text, at, c);
    const int byte = length == 0 ? -1 : Cp437Byte(c);
    if (byte < 0) return false;
    converted += static_cast<char>(byte);
    at += length;
  }
  return true;
}

}  // namespace harvest
