#pragma once
#include <cstddef>
#include <string>

namespace harvest {

// The list is written in code page 437, the code page of DOS-made file areas.

// True when the text is well-formed UTF-8: no stray continuation byte, no
// overlong form, no surrogate, nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(const std::string& text);

// The length of the text without a UTF-8 sequence cut short at its end, for a
// text that was cut at a byte count.
std::size_t WholeUtf8Length(const std::string& text);

// The code page's table is platform/cp437_table.h, shared with the list in
// UTF-8.

// A valid UTF-8 text in CP437, one byte per character that CP437 has, where
// that byte is one the list can hold: ASCII as it is (its control characters
// too, for the cleaning that follows), 128 to 255. The pictures that CP437
// draws at the control bytes never become those bytes, which the cleaning
// would drop or read as an escape: they get an ASCII form where one reads
// naturally (U+2022 as "*", U+2192 as "->"), else kMissingCharacter. Marks that
// CP437 lacks are written in ASCII: quotes, dashes, the ellipsis, and the
// no-break space as a blank. Marks that show nothing by themselves are
// dropped: combining accents, zero-width characters, variation selectors, the
// byte-order mark, C1 controls. Every other character that CP437 lacks becomes
// kMissingCharacter, so the reader sees that something stood there.
constexpr char kMissingCharacter = '?';
std::string Utf8ToCp437(const std::string& text);

// A text of the configuration that the list shows (the header, the comment,
// the codes) in CP437: valid UTF-8 holding a character of more than one byte,
// as a configuration written on Linux holds, is turned as Utf8ToCp437 does;
// any other text, a DOS configuration's CP437, is kept byte for byte.
std::string ConfigurationTextInCp437(const std::string& text);

// A valid UTF-8 text in CP437 with no substitute at all, for a file name: true
// with `converted` holding one byte per character when CP437 has every one of
// them, false when it lacks any.
bool Utf8ToCp437Exactly(const std::string& text, std::string& converted);

}  // namespace harvest
