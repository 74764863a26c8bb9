// The key script's text: its tokens, comments and errors, and the compact steps it parses to.
#include "machine/go_to_place.h"
#include "script/key_script.h"
#include "support/machine_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kestovar::script {
namespace {

using testing::scriptTokens;

// A text and what the parse gives, written as tokens again (keys and the pointer's as traces name them).
struct TextCase {
    // Becomes part of the test's name through testNameOf. GoogleTest needs the names within a
    // suite to be distinct.
    const char* name;
    const char* text;
    // The steps as scriptTokens writes them, not as they were typed: "RClick:0,199" is expected as
    // "rclick:0,199", while paths and place names keep their case.
    std::vector<std::string> tokens;
};

// Shows a failing case by its name instead of its bytes; GoogleTest looks for it in the namespace
// of TextCase.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class ScriptText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ScriptText, ParsesToItsStepsInOrder) {
    const KeyScriptParse parse = parseKeyScript(GetParam().text);
    // Stops here on an error, so a failure shows the parser's message and not a difference between
    // token lists.
    ASSERT_TRUE(parse.error.empty()) << parse.error;
    EXPECT_EQ(scriptTokens(parse.script), GetParam().tokens);
}

// A "#" opens a comment just where a token could begin, with or without a space after it: "#down"
// is a comment, but the "#" in "char:#" or "shot:a#b.png" is part of the token. A carriage return
// separates tokens like a space, so both kinds of line end work.
INSTANTIATE_TEST_SUITE_P(
    Texts, ScriptText,
    ::testing::Values(
        TextCase{"keys and screenshots",
                 "  Enter\tshot:out/a.png\nchar:x  Esc ",
                 {"Enter", "shot:out/a.png", "char:x", "Esc"}},
        TextCase{"the pointer among keys and screenshots",
                 "Enter click:135,140 shot:a.png wheel:down rclick:1,2 Esc",
                 {"Enter", "click:135,140", "shot:a.png", "wheel:down", "rclick:1,2", "Esc"}},
        TextCase{"pointer tokens in any case",
                 "CLICK:10,20 RClick:0,199 Wheel:Up wheel:DOWN",
                 {"click:10,20", "rclick:0,199", "wheel:up", "wheel:down"}},
        TextCase{"a screenshot token in any case keeps its path", "SHOT:Out/Map.PNG", {"shot:Out/Map.PNG"}},
        TextCase{"goto tokens keep the place as written",
                 "Space goto:texas/2 GOTO:New_York Enter",
                 {"Space", "goto:texas/2", "goto:New_York", "Enter"}},
        // A key file may explain itself: blank lines, and comments from a "#" that starts a token to the
        // line's end.
        TextCase{"blank lines", "\n\nEnter\n\n\r\n  \nEsc\n\n", {"Enter", "Esc"}},
        TextCase{"a comment line", "# to Texas\nEnter Right\n", {"Enter", "Right"}},
        TextCase{"a comment after keys", "Enter # the title\nDown #down\n", {"Enter", "Down"}},
        TextCase{"comment words look like keys", "# Esc Enter\nUp", {"Up"}},
        TextCase{"a comment at the end without a line break", "Up # last", {"Up"}},
        TextCase{"only comments", "# nothing\n   # at all\n", {}},
        TextCase{"a hash inside a token", "char:# shot:a#b.png", {"char:#", "shot:a#b.png"}},
        TextCase{"Windows line ends", "Enter\r\n# x\r\nEsc\r\n", {"Enter", "Esc"}}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

// The texts fail in different ways: a missing argument, one too long ("char:ab"), a key beyond the
// last one ("F11"), a longer word that starts like a key ("Upp"). Where a good "Enter" comes
// first, its step must go as well. Places and screenshot paths are held in lists of their own, so
// these are checked beside the steps.
TEST(KeyScript, AnUnknownTokenIsNamedInTheErrorAndNothingIsKept) {
    for (const char* bad :
         {"Enter Jump", "char:", "char:ab", "F11", "shot:", "Upp", "chars:a", "Enter goto:"}) {
        const KeyScriptParse parse = parseKeyScript(bad);
        EXPECT_FALSE(parse.error.empty()) << bad;
        EXPECT_TRUE(parse.script.steps.empty()) << bad;
        EXPECT_TRUE(parse.script.goTos.empty() && parse.script.shotPaths.empty()) << bad;
    }
    EXPECT_NE(parseKeyScript("Enter Jump").error.find("\"Jump\""), std::string::npos);
}

TEST(KeyScript, TheErrorGivesThePlaceAndEveryValidToken) {
    const KeyScriptParse parse = parseKeyScript("Enter\n  Down Jump Up\n");
    // Lines and columns count from 1. On the second line two spaces, "Down" in columns 3 to 6 and
    // one space put "Jump" at column 8.
    EXPECT_THAT(parse.error, ::testing::StartsWith("unknown key token \"Jump\" at line 2, column 8; "));
    const std::string list = scriptTokenList();
    EXPECT_NE(parse.error.find(list), std::string::npos) << parse.error;
    for (const char* token :
         {"Up",        "Down",       "Left",       "Right",          "Home",      "End",       "PgUp",
          "PgDn",      "Ins",        "Del",        "Enter",          "Esc",       "Tab",       "Space",
          "Backspace", "F1",         "F10",        "char:C",         "shot:PATH", "click:X,Y", "rclick:X,Y",
          "wheel:up",  "wheel:down", "goto:STATE", "goto:STATE/PAGE"}) {
        // The spaces around both strings make this a search for whole tokens. Without them "F1"
        // would be found inside "F10", and "Up" inside "PgUp".
        EXPECT_NE((" " + list + " ").find(" " + std::string(token) + " "), std::string::npos) << token;
    }
}

TEST(KeyScript, ErrorLinesCountCommentAndBlankLines) {
    const KeyScriptParse parse = parseKeyScript("# a comment\n\nEnter\n  bogus\n");
    EXPECT_THAT(parse.error, ::testing::StartsWith("unknown key token \"bogus\" at line 4, column 3; "));
    EXPECT_EQ(parse.line, 4U);
    EXPECT_EQ(parse.column, 3U);
    EXPECT_EQ(parse.badToken, "bogus");
}

TEST(KeyScript, ABadGotoIsToldWhatAGotoMaySay) {
    const KeyScriptParse parse = parseKeyScript("Space goto:TX/10");
    // A token that starts as a goto gets a message of its own, not the one for unknown tokens.
    // "Space" and the blank after it fill columns 1 to 6.
    EXPECT_THAT(parse.error, ::testing::StartsWith("bad goto token \"goto:TX/10\" at line 1, column 7; "));
    EXPECT_NE(parse.error.find("a page from 1 to 9"), std::string::npos) << parse.error;
}

TEST(GoToToken, NamesAPlaceAndMaybeAPage) {
    const auto plain = goToFromToken("goto:TX");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->place, "TX");
    // Page 0 stands for no page named, which is why "goto:TX/0" is refused below.
    EXPECT_EQ(plain->page, 0);
    const auto paged = goToFromToken("GOTO:New_York/9");
    ASSERT_TRUE(paged);
    EXPECT_EQ(paged->place, "New_York");
    // Ties the largest page the token accepts to the machine's constant; "goto:TX/10" is already
    // too large.
    EXPECT_EQ(paged->page, machine::largestPageAsked);
    for (const char* bad : {"goto:", "goto:/2", "goto:TX/", "goto:TX/0", "goto:TX/x", "goto:TX/10",
                            "goto:TX/100", "go:TX", "TX"}) {
        EXPECT_FALSE(goToFromToken(bad)) << bad;
    }
}

TEST(KeyScript, ATextsStepsGoAfterThoseOfTheScriptItContinues) {
    KeyScript first = parseKeyScript("goto:TX shot:a.png Enter").script;
    // The first script is moved in and comes back with the new steps at its end. Both texts have a
    // screenshot and a goto, so a step paired with the other text's path or place would show in
    // the tokens.
    KeyScriptParse both = parseKeyScript("shot:b.png goto:NY/3 Esc", std::move(first));
    ASSERT_TRUE(both.error.empty()) << both.error;
    EXPECT_EQ(scriptTokens(both.script),
              (std::vector<std::string>{"goto:TX", "shot:a.png", "Enter", "shot:b.png", "goto:NY/3", "Esc"}));
    // A failed parse also drops the steps of the script it was to continue. That script has been
    // moved in, so both.script must not be read after this.
    EXPECT_TRUE(parseKeyScript("Esc Jump", std::move(both.script)).script.steps.empty())
        << "a text that does not parse leaves nothing";
}

TEST(KeyScript, AStepIsAFewBytesWhateverItIs) {
    // A long key file is held as its steps, not as a string a key: this is what a million keys cost.
    static_assert(sizeof(ScriptStep) <= 16);
    const KeyScriptParse parse = parseKeyScript("Down Up Left Right Enter Esc PgDn PgUp");
    // A vector that grows as it is filled usually ends with more capacity than it needs, so the
    // parse has to give the excess back.
    EXPECT_EQ(parse.script.steps.capacity(), parse.script.steps.size()) << "no spare room is kept";
}

} // namespace
} // namespace kestovar::script
