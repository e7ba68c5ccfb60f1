#pragma once
#include <string>

namespace platform {

// Code page 437, the code page of DOS-made file areas and of the list, and the
// Unicode characters its bytes show. Both directions use this one table.

// The character that CP437 shows for a byte: ASCII as it is, the pictures at
// 1 to 31 and 127, the table at 128 to 255.
char32_t Cp437Character(unsigned char byte);

// The byte of a character: ASCII as it is, the pictures that CP437 shows for
// bytes 1 to 31 and 127 as those bytes, the rest of the table as bytes 128 to
// 255; -1 when CP437 lacks the character.
int Cp437Byte(char32_t c);

// A text of the list in UTF-8: bytes below 128 as they are (a control byte
// stays that control character, as iconv converts CP437), every other byte as
// the character CP437 shows for it.
std::string Cp437ToUtf8(const std::string& text);

}  // namespace platform
