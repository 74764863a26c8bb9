#include "host/message_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kestovar::host {
namespace {

struct TextCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class Printable : public ::testing::TestWithParam<TextCase> {};

TEST_P(Printable, ShowsOutsideTextWithoutControlCharacters) {
    EXPECT_EQ(printable(GetParam().text, 10), GetParam().shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, Printable, ::testing::Values(
    TextCase{"Plain", "Texas", "Texas"},
    TextCase{"TerminalTitleSequence", "\x1b]0;X\a", "\\x1b]0;X\\x07"},
    TextCase{"NewlineAndTab", "a\nb\tc", "a\\x0ab\\x09c"},
    TextCase{"Delete", "a\x7f", "a\\x7f"},
    TextCase{"C1ControlInUtf8", "a\xc2\x9b" "1m", "a\\xc2\\x9b1m"},
    TextCase{"NotUtf8", "a\xff" "b", "a\\xffb"},
    TextCase{"Utf8Letters", "Montr\xc3\xa9" "al", "Montr\xc3\xa9" "al"},
    TextCase{"Long", "abcdefghijklmnop", "abcdefghij... (16 bytes)"},
    TextCase{"LongCountsCharactersNotBytes", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9x",
             "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9... (21 bytes)"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(Printable, AFiftyMegabyteValueBecomesOneShortLine) {
    const std::string value(50 * 1024 * 1024, 'x');
    const std::string shown = quotedPrintable(value);
    EXPECT_LT(shown.size(), 120U);
    EXPECT_NE(shown.find("(52428800 bytes)"), std::string::npos);
}

} // namespace
} // namespace kestovar::host
