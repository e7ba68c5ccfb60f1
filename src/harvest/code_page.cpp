#include "harvest/code_page.h"

#include <algorithm>

#include "platform/cp437_table.h"

namespace harvest {

namespace {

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

// A byte beyond ASCII that the list can hold: not one of the control bytes,
// at which CP437 draws pictures.
bool IsListByte(int byte) { return byte >= ' ' && byte != 127; }

}  // namespace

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
    const int byte = platform::Cp437Byte(c);
    converted += c < 0x80 || IsListByte(byte) ? static_cast<char>(byte) : kMissingCharacter;
  }
  return converted;
}

std::string ConfigurationTextInCp437(const std::string& text) {
  const bool multiByte =
      std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return multiByte && IsValidUtf8(text) ? Utf8ToCp437(text) : text;
}

bool Utf8ToCp437Exactly(const std::string& text, std::string& converted) {
  converted.clear();
  for (std::size_t at = 0; at < text.size();) {
    char32_t c;
    const std::size_t length = DecodeAt(text, at, c);
    const int byte = length == 0 ? -1 : platform::Cp437Byte(c);
    if (byte < 0) return false;
    converted += static_cast<char>(byte);
    at += length;
  }
  return true;
}

}  // namespace harvest
