#include "machine/key_buffer.h"
#include "machine/keys.h"
#include "support/machine_support.h"

#include <gtest/gtest.h>

namespace kestovar::machine {
namespace {

struct TokenCase {
    const char* token;
    std::string keyString;
};

void PrintTo(const TokenCase& c, std::ostream* out) {
    *out << c.token;
}

class KeyTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(KeyTokens, NameTheKeyStringsOfThePc) {
    const auto key = keyFromToken(GetParam().token);
    ASSERT_TRUE(key) << GetParam().token;
    EXPECT_EQ(keyString(*key), GetParam().keyString);
    EXPECT_EQ(tokenForKey(*key), GetParam().token) << "traces use the same names";
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTokens,
    ::testing::Values(TokenCase{"Up", "\0\x48"s}, TokenCase{"Down", "\0\x50"s}, TokenCase{"Left", "\0\x4B"s},
                      TokenCase{"Right", "\0\x4D"s}, TokenCase{"Home", "\0\x47"s},
                      TokenCase{"End", "\0\x4F"s}, TokenCase{"PgUp", "\0\x49"s}, TokenCase{"PgDn", "\0\x51"s},
                      TokenCase{"Ins", "\0\x52"s}, TokenCase{"Del", "\0\x53"s}, TokenCase{"F1", "\0\x3B"s},
                      TokenCase{"F10", "\0\x44"s}, TokenCase{"Enter", "\r"}, TokenCase{"Esc", "\x1B"},
                      TokenCase{"Tab", "\t"}, TokenCase{"Space", " "}, TokenCase{"Backspace", "\b"},
                      TokenCase{"char:H", "H"}, TokenCase{"char:8", "8"}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.token); });

// Names without regard to case; the character of char: as it is written.
struct CaseCase {
    const char* token;
    const char* canonical;
};

void PrintTo(const CaseCase& c, std::ostream* out) {
    *out << c.token;
}

class KeyTokenCase : public ::testing::TestWithParam<CaseCase> {};

TEST_P(KeyTokenCase, IsTheKeyOfTheNameAsWritten) {
    const auto key = keyFromToken(GetParam().token);
    ASSERT_TRUE(key) << GetParam().token;
    EXPECT_EQ(tokenForKey(*key), GetParam().canonical) << "traces keep the one spelling";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTokenCase,
                         ::testing::Values(CaseCase{"enter", "Enter"}, CaseCase{"ENTER", "Enter"},
                                           CaseCase{"pgdn", "PgDn"}, CaseCase{"PGUP", "PgUp"},
                                           CaseCase{"esc", "Esc"}, CaseCase{"f10", "F10"},
                                           CaseCase{"bAcKsPaCe", "Backspace"}, CaseCase{"CHAR:h", "char:h"},
                                           CaseCase{"Char:H", "char:H"}),
                         [](const auto& testCase) { return testing::testNameOf(testCase.param.token); });

TEST(KeyBuffer, KeepsFifteenKeysInTheOrderTyped) {
    KeyBuffer buffer;
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(buffer.push(characterKey(static_cast<std::uint8_t>('a' + i))));
    }
    EXPECT_TRUE(buffer.full());
    EXPECT_FALSE(buffer.push(characterKey('z'))) << "the sixteenth key is dropped";
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(buffer.pop(), characterKey(static_cast<std::uint8_t>('a' + i)));
    }
    EXPECT_FALSE(buffer.pop());
}

TEST(KeyBuffer, WrapsAroundItsRing) {
    KeyBuffer buffer;
    for (int round = 0; round < 40; ++round) {
        buffer.push(characterKey(static_cast<std::uint8_t>(round)));
        buffer.push(extendedKey(static_cast<std::uint8_t>(round)));
        EXPECT_EQ(buffer.size(), 2U);
        EXPECT_EQ(buffer.pop(), characterKey(static_cast<std::uint8_t>(round)));
        EXPECT_EQ(buffer.pop(), extendedKey(static_cast<std::uint8_t>(round)));
    }
}

// The modifier rules that every front end's key mapping follows, each case with the codes the BIOS gives.
struct ModifierCase {
    const char* name;
    Modifiers held;
    ShiftState state;
    std::optional<KeyPress> right; // what the grey Right key gives
    std::optional<KeyPress> home;  // and the grey Home key
};

void PrintTo(const ModifierCase& c, std::ostream* out) {
    *out << c.name;
}

class ModifierRules : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(ModifierRules, GiveTheShiftStateAndTheGreyKeysIgnoreShift) {
    const ModifierCase& c = GetParam();
    EXPECT_EQ(shiftStateOf(c.held), c.state);
    EXPECT_EQ(navigationKey(scan::right, c.held), c.right);
    EXPECT_EQ(navigationKey(scan::home, c.held), c.home);
}

INSTANTIATE_TEST_SUITE_P(
    Chords, ModifierRules,
    ::testing::Values(
        ModifierCase{"none", {}, ShiftState::plain, KeyPress{0, 0x4D}, KeyPress{0, 0x47}},
        ModifierCase{"Shift", {.shift = true}, ShiftState::shift, KeyPress{0, 0x4D}, KeyPress{0, 0x47}},
        ModifierCase{"Ctrl", {.ctrl = true}, ShiftState::ctrl, KeyPress{0, 0x74}, KeyPress{0, 0x77}},
        ModifierCase{"Shift Ctrl",
                     {.shift = true, .ctrl = true},
                     ShiftState::ctrl,
                     KeyPress{0, 0x74},
                     KeyPress{0, 0x77}},
        ModifierCase{"Alt", {.alt = true}, ShiftState::alt, std::nullopt, std::nullopt},
        ModifierCase{"Shift Alt", {.shift = true, .alt = true}, ShiftState::alt, std::nullopt, std::nullopt},
        ModifierCase{"Ctrl Alt", {.alt = true, .ctrl = true}, ShiftState::alt, std::nullopt, std::nullopt},
        ModifierCase{"Shift Ctrl Alt",
                     {.shift = true, .alt = true, .ctrl = true},
                     ShiftState::alt,
                     std::nullopt,
                     std::nullopt}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

TEST(ModifierRules, LettersAreAsciiLettersOfEitherCase) {
    for (const char c : std::string_view("azAZmQ")) {
        EXPECT_TRUE(isLetter(static_cast<std::uint8_t>(c))) << c;
    }
    for (const char c : std::string_view("@[`{09 \x7F")) {
        EXPECT_FALSE(isLetter(static_cast<std::uint8_t>(c))) << c;
    }
    EXPECT_FALSE(isLetter(0xE1)) << "a code page 437 letter has no letter key";
    EXPECT_EQ(lowerCase('A'), 'a');
    EXPECT_EQ(lowerCase('Z'), 'z');
    EXPECT_EQ(lowerCase('q'), 'q');
    EXPECT_EQ(lowerCase('@'), '@');
    EXPECT_EQ(lowerCase('['), '[');
}

} // namespace
} // namespace kestovar::machine
