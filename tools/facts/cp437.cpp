#include "cp437.h"

#include "host/cp437_unicode.h"

#include <array>
#include <unordered_map>

namespace kestovar::facts_tool {

char32_t unicodeOfCp437(std::uint8_t byte) {
    // The display draws byte 0 as a blank; here it keeps a character of its own so that it comes back.
    return byte == 0 ? U'\0' : host::cp437ToUnicode()[byte];
}

namespace {

// Characters that look the same as one the table gives, which a source written elsewhere may use.
// clang-format off
constexpr std::array<std::pair<char32_t, std::uint8_t>, 4> lookalikes = {{
    // character  byte
    {0x03B2,      0xE1}, // Greek beta, drawn like the German sharp s
    {0x03BC,      0xE6}, // Greek mu, the micro sign
    {0x2126,      0xEA}, // ohm sign, the Greek capital omega
    {0x2205,      0xED}, // empty set, the Greek phi
}};
// clang-format on

const std::unordered_map<char32_t, std::uint8_t>& bytesOfCharacters() {
    static const auto map = [] {
        std::unordered_map<char32_t, std::uint8_t> bytes;
        for (unsigned byte = 0; byte < 256; ++byte) {
            bytes.emplace(unicodeOfCp437(static_cast<std::uint8_t>(byte)), static_cast<std::uint8_t>(byte));
        }
        for (char32_t control = 0; control < 0x20; ++control) {
            bytes.emplace(control, static_cast<std::uint8_t>(control));
        }
        bytes.emplace(0x7F, 0x7F);
        for (const auto& [character, byte] : lookalikes) {
            bytes.emplace(character, byte);
        }
        return bytes;
    }();
    return map;
}

} // namespace

std::optional<std::uint8_t> cp437OfUnicode(char32_t character) {
    const auto& bytes = bytesOfCharacters();
    if (const auto found = bytes.find(character); found != bytes.end()) {
        return found->second;
    }
    return std::nullopt;
}

Cp437Text encodeCp437(std::string_view utf8) {
    Cp437Text encoded;
    encoded.bytes.reserve(utf8.size());
    while (!utf8.empty()) {
        const host::Utf8Character read = host::decodeUtf8(utf8);
        if (read.status != host::Utf8Character::Status::complete) {
            encoded.malformed = true;
            break;
        }
        const auto byte = cp437OfUnicode(read.codePoint);
        if (!byte) {
            encoded.unshowable = read.codePoint;
            break;
        }
        encoded.bytes.push_back(static_cast<char>(*byte));
        utf8.remove_prefix(read.length);
    }
    return encoded;
}

std::string decodeCp437(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        text += host::utf8Of(unicodeOfCp437(static_cast<std::uint8_t>(byte)));
    }
    return text;
}

char32_t shownCharacter(std::uint8_t byte) {
    return byte == 0x00 || byte == 0xFF ? U' ' : unicodeOfCp437(byte);
}

std::string shownText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        host::appendUtf8(text, shownCharacter(static_cast<std::uint8_t>(byte)));
    }
    return text;
}

} // namespace kestovar::facts_tool
