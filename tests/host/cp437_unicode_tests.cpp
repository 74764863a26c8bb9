#include "host/cp437_unicode.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <set>

namespace kestovar::host {
namespace {

struct BoxCharacter {
    std::uint8_t byte;
    const char* utf8;
};

// The double-line frame of the closing screen.
constexpr BoxCharacter closingBox[] = {
    {201, "╔"}, {187, "╗"}, {200, "╚"}, {188, "╝"}, {205, "═"}, {186, "║"},
};

TEST(Cp437ToUnicode, ShowsTheClosingBoxFrameAsBoxDrawingCharacters) {
    for (const BoxCharacter& c : closingBox) {
        EXPECT_EQ(utf8Of(unicodeOf(c.byte)), c.utf8) << "byte " << int{c.byte};
    }
}

TEST(Cp437ToUnicode, KeepsPrintableAsciiAsItIs) {
    for (int b = 0x20; b < 0x7F; ++b) {
        EXPECT_EQ(unicodeOf(static_cast<std::uint8_t>(b)), static_cast<char32_t>(b));
    }
}

TEST(Cp437ToUnicode, GivesEveryByteItsOwnPrintableCharacter) {
    std::set<char32_t> seen;
    for (int b = 1; b < 256; ++b) {
        const char32_t c = unicodeOf(static_cast<std::uint8_t>(b));
        EXPECT_GE(c, U' ') << "byte " << b << " would be a control character";
        EXPECT_TRUE(c < 0x7F || c >= 0xA0) << "byte " << b;
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 255U) << "two bytes look the same";
}

TEST(Cp437ToUnicode, FindsTheByteBackForTheUpperHalfAndAscii) {
    for (int b = 0x20; b < 256; ++b) {
        if (b == 0x7F) {
            continue;
        }
        const auto back = cp437Of(unicodeOf(static_cast<std::uint8_t>(b)));
        ASSERT_TRUE(back.has_value()) << "byte " << b;
        EXPECT_EQ(*back, b);
    }
    EXPECT_FALSE(cp437Of(U'€').has_value());
    EXPECT_FALSE(cp437Of(U'☺').has_value()) << "a typed picture of the control range is no Ctrl key";
}

TEST(Utf8, EncodesOneToFourBytes) {
    EXPECT_EQ(utf8Of(U'A'), "A");
    EXPECT_EQ(utf8Of(U'é'), "\xC3\xA9");
    EXPECT_EQ(utf8Of(U'╔'), "\xE2\x95\x94");
    EXPECT_EQ(utf8Of(U'\U0001F600'), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8Of(0x7FF), "\xDF\xBF");
    EXPECT_EQ(utf8Of(0x800), "\xE0\xA0\x80");
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    Utf8Character::Status status;
    char32_t codePoint;
    std::size_t length;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class Utf8Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoding, ReadsOneCharacterFromTheFront) {
    const DecodeCase& c = GetParam();
    const Utf8Character read = decodeUtf8(c.bytes);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.length, c.length);
    if (c.status == Utf8Character::Status::complete) {
        EXPECT_EQ(read.codePoint, c.codePoint);
    }
}

using Status = Utf8Character::Status;
using namespace std::string_literals;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Decoding, ::testing::Values(
    DecodeCase{"Ascii", "Ax", Status::complete, U'A', 1},
    DecodeCase{"TwoBytes", "\xC3\xA9!", Status::complete, U'\u00E9', 2},
    DecodeCase{"ThreeBytes", "\xE2\x95\x94", Status::complete, U'\u2554', 3},
    DecodeCase{"FourBytes", "\xF0\x9F\x98\x80", Status::complete, U'\U0001F600', 4},
    DecodeCase{"CutShort", "\xE2\x95", Status::incomplete, 0, 0},
    DecodeCase{"Nothing", "", Status::incomplete, 0, 0},
    DecodeCase{"LoneContinuation", "\x80" "A", Status::invalid, 0, 1},
    DecodeCase{"OverlongLead", "\xC0\xAF", Status::invalid, 0, 1},
    DecodeCase{"BrokenSecondByte", "\xE2" "A", Status::invalid, 0, 1},
    DecodeCase{"BrokenThirdByte", "\xE2\x95" "A", Status::invalid, 0, 2},
    DecodeCase{"OverlongThreeBytes", "\xE0\x81\x81", Status::invalid, 0, 3},
    DecodeCase{"Surrogate", "\xED\xA0\x80", Status::invalid, 0, 3},
    DecodeCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", Status::invalid, 0, 4},
    DecodeCase{"NoSuchLead", "\xF5\x80\x80\x80", Status::invalid, 0, 1}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

} // namespace
} // namespace kestovar::host
