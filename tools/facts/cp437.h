#pragma once

#include "host/cp437_unicode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestovar::facts_tool {

// The character the display shows for a byte. Bytes 0 and 255 show blank; they are given as U+0000 and
// U+00A0 so that each byte has a character of its own.
char32_t unicodeOfCp437(std::uint8_t byte);

// The byte that shows a character. The control characters U+0001-U+001F and U+007F give the byte of the same
// number, like the pictures that code page 437 shows for those bytes (U+263A for 1, U+2302 for 127).
std::optional<std::uint8_t> cp437OfUnicode(char32_t character);

struct Cp437Text {
    std::string bytes;                  // one byte per character of the text
    std::optional<char32_t> unshowable; // the first character code page 437 has no byte for
    bool malformed = false;             // the text is not UTF-8
};

Cp437Text encodeCp437(std::string_view utf8);
std::string decodeCp437(std::string_view bytes);

// The character the screen shows for a byte, as a reader is given it: bytes 0 and 255, which show nothing,
// are spaces.
char32_t shownCharacter(std::uint8_t byte);
// Bytes as the screen shows them, in UTF-8 (see shownCharacter).
std::string shownText(std::string_view bytes);

using host::utf8Of;

} // namespace kestovar::facts_tool
