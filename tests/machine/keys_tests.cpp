#include "machine/key_buffer.h"
#include "machine/key_script.h"
#include "machine/keys.h"
#include "support/machine_support.h"

#include <gmock/gmock.h>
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

TEST(KeyScript, ParsesKeysAndScreenshotsInOrder) {
    const KeyScriptParse parse = parseKeyScript("  Enter\tshot:out/a.png\nchar:x  Esc ");
    ASSERT_TRUE(parse.error.empty());
    ASSERT_EQ(parse.items.size(), 4U);
    EXPECT_EQ(parse.items[0].key, keyFromToken("Enter"));
    EXPECT_FALSE(parse.items[1].key);
    EXPECT_EQ(parse.items[1].shotPath, "out/a.png");
    EXPECT_EQ(parse.items[2].key, characterKey('x'));
    EXPECT_EQ(parse.items[3].key, keyFromToken("Esc"));
}

TEST(KeyScript, AnUnknownTokenIsNamedInTheError) {
    for (const char* bad : {"Enter Jump", "char:", "char:ab", "F11", "shot:", "Upp", "chars:a"}) {
        const KeyScriptParse parse = parseKeyScript(bad);
        EXPECT_FALSE(parse.error.empty()) << bad;
        EXPECT_TRUE(parse.items.empty()) << bad;
    }
    EXPECT_NE(parseKeyScript("Enter Jump").error.find("\"Jump\""), std::string::npos);
}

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

TEST(KeyScript, PointerTokensIgnoreCaseAsKeysDo) {
    const KeyScriptParse parse = parseKeyScript("CLICK:10,20 RClick:0,199 Wheel:Up wheel:DOWN");
    ASSERT_TRUE(parse.error.empty()) << parse.error;
    ASSERT_EQ(parse.items.size(), 4U);
    EXPECT_EQ(parse.items[0].pointer, pointerFromToken("click:10,20"));
    EXPECT_EQ(parse.items[1].pointer, pointerFromToken("rclick:0,199"));
    EXPECT_EQ(parse.items[2].pointer, pointerFromToken("wheel:up"));
    EXPECT_EQ(parse.items[3].pointer, pointerFromToken("wheel:down"));
}

TEST(KeyScript, ScreenshotTokensIgnoreCaseButKeepThePath) {
    const KeyScriptParse parse = parseKeyScript("SHOT:Out/Map.PNG");
    ASSERT_TRUE(parse.error.empty()) << parse.error;
    ASSERT_EQ(parse.items.size(), 1U);
    EXPECT_EQ(parse.items[0].shotPath, "Out/Map.PNG");
}

TEST(KeyScript, TheErrorGivesThePlaceAndEveryValidToken) {
    const KeyScriptParse parse = parseKeyScript("Enter\n  Down Jump Up\n");
    EXPECT_THAT(parse.error, ::testing::StartsWith("unknown key token \"Jump\" at line 2, column 8; "));
    const std::string list = scriptTokenList();
    EXPECT_NE(parse.error.find(list), std::string::npos) << parse.error;
    for (const char* token :
         {"Up",  "Down",   "Left",      "Right",     "Home",       "End",      "PgUp",      "PgDn",
          "Ins", "Del",    "Enter",     "Esc",       "Tab",        "Space",    "Backspace", "F1",
          "F10", "char:C", "shot:PATH", "click:X,Y", "rclick:X,Y", "wheel:up", "wheel:down"}) {
        EXPECT_NE((" " + list + " ").find(" " + std::string(token) + " "), std::string::npos) << token;
    }
}

// A key file may explain itself: blank lines, and comments from a "#" that starts a token to the line's end.
struct CommentCase {
    const char* name;
    const char* text;
    std::vector<std::string> tokens; // what the parse gives, as traces name it
};

void PrintTo(const CommentCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyFileLayout : public ::testing::TestWithParam<CommentCase> {};

TEST_P(KeyFileLayout, GivesOnlyTheKeys) {
    const KeyScriptParse parse = parseKeyScript(GetParam().text);
    ASSERT_TRUE(parse.error.empty()) << parse.error;
    std::vector<std::string> tokens;
    for (const ScriptItem& item : parse.items) {
        tokens.push_back(item.key ? tokenForKey(*item.key) : "shot:" + item.shotPath);
    }
    EXPECT_EQ(tokens, GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeyFileLayout,
    ::testing::Values(CommentCase{"blank lines", "\n\nEnter\n\n\r\n  \nEsc\n\n", {"Enter", "Esc"}},
                      CommentCase{"a comment line", "# to Texas\nEnter Right\n", {"Enter", "Right"}},
                      CommentCase{
                          "a comment after keys", "Enter # the title\nDown #down\n", {"Enter", "Down"}},
                      CommentCase{"comment words look like keys", "# Esc Enter\nUp", {"Up"}},
                      CommentCase{"a comment at the end without a line break", "Up # last", {"Up"}},
                      CommentCase{"only comments", "# nothing\n   # at all\n", {}},
                      CommentCase{"a hash inside a token", "char:# shot:a#b.png", {"char:#", "shot:a#b.png"}},
                      CommentCase{"Windows line ends", "Enter\r\n# x\r\nEsc\r\n", {"Enter", "Esc"}}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

TEST(KeyScript, ErrorLinesCountCommentAndBlankLines) {
    const KeyScriptParse parse = parseKeyScript("# a comment\n\nEnter\n  bogus\n");
    EXPECT_THAT(parse.error, ::testing::StartsWith("unknown key token \"bogus\" at line 4, column 3; "));
}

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
