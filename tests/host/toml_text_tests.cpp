#include "host/toml_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kestovar::host {
namespace {

struct SourceTextCase {
    const char* name;
    std::string text;
    const char* problem; // a part of the problem, or nullptr when the text is fit
};

void PrintTo(const SourceTextCase& c, std::ostream* out) {
    *out << c.name;
}

class SourceText : public ::testing::TestWithParam<SourceTextCase> {};

TEST_P(SourceText, IsCheckedBeforeTheParserSeesIt) {
    const SourceTextCase& c = GetParam();
    const ParserText ascii = textForParser(c.text);
    if (!c.problem) {
        EXPECT_FALSE(ascii.problem) << *ascii.problem;
        for (const char byte : ascii.text) {
            EXPECT_LT(static_cast<unsigned char>(byte), 0x80) << "the parser is given ASCII only";
        }
        return;
    }
    ASSERT_TRUE(ascii.problem);
    EXPECT_NE(ascii.problem->find(c.problem), std::string::npos) << *ascii.problem;
    EXPECT_TRUE(ascii.text.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, SourceText, ::testing::Values(
    SourceTextCase{"AsciiSource", "capitol = \"Austin\"\n# a comment\n", nullptr},
    SourceTextCase{"LettersInAQuotedText", "capitol = \"Montr\xc3\xa9" "al\"\n", nullptr},
    SourceTextCase{"LettersInALiteralText", "capitol = 'Montr\xc3\xa9" "al'\n", "outside a text in double quotes"},
    SourceTextCase{"LettersInAComment", "# Source: \xe2\x80\x9cTexas\xe2\x80\x9d \xe2\x80\x94 a page\nx = 1\n", nullptr},
    SourceTextCase{"EscapedQuoteKeepsTheTextOpen", "x = \"say \\\"\xc3\xa9\\\"\"\n", nullptr},
    SourceTextCase{"LetterAfterAValue", "x = 1 \xc5\xbe", "line 1, column 7"},
    SourceTextCase{"LetterAfterAnEmptyLiteral", "''\xc5\xbe'''7", "line 1, column 3"},
    SourceTextCase{"LetterAsAKey", "\xc3\xa9 = 1", "outside a text in double quotes"},
    SourceTextCase{"LetterInAMultiLineText", "x = \"\"\"a\n\xc3\xa9\"\"\"", "line 2, column 1"},
    SourceTextCase{"LetterAfterATextThatEndedAtItsLine", "x = \"open\n\xc3\xa9", "line 2, column 1"},
    SourceTextCase{"NotUtf8", "x = \"\xff\"", "not UTF-8"},
    SourceTextCase{"CutUtf8", "x = \"\xc3", "not UTF-8"},
    SourceTextCase{"BackslashBeforeALetter", "x = \"a\\\xc3\xa9\"", "no escape"},
    // Found by the fuzz target: an error early on the line did not stop toml++ from meeting the letter.
    SourceTextCase{"LetterInALiteralAfterABadValue", "abbreviation = 0ND\x1c 'e\xc2\xbe'", "column 23"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

} // namespace
} // namespace kestovar::host

namespace kestovar::host {
namespace {

// The parser's words as toml++ 3.3.0 gives them for each source, the key it garbles put right from the
// line as written; other descriptions pass unchanged but made printable.
TEST(ParserProblem, NamesTheRedefinedKeyAsTheSourceWroteIt) {
    const struct {
        const char* source;
        std::size_t line;
        const char* description;
        const char* shown;
    } cases[] = {
        {"\"scale\" = 3\n\"scale\" = 4\n", 2,
         "Error while parsing key-value pair: cannot redefine existing integer '\"scscale\" '",
         "Error while parsing key-value pair: cannot redefine existing integer \"scale\""},
        {"incorporation1 = \"x\"\n  \"incorporation1\"   = \"y\"\n", 2,
         "Error while parsing key-value pair: cannot redefine existing string '\"inincorporation1\" '",
         "Error while parsing key-value pair: cannot redefine existing string \"incorporation1\""},
        {"a = 1\n[a]\n", 2, "Error while parsing table header: cannot redefine existing integer 'a' as table",
         "Error while parsing table header: cannot redefine existing integer \"a\" as table"},
        {"[a]\nx = 1\n[ a ]\n", 3, "Error while parsing table header: cannot redefine existing table 'a'",
         "Error while parsing table header: cannot redefine existing table \"a\""},
        {"\"a=b\" = 1\n\"a=b\" = 2\n", 2, "cannot redefine existing integer '\"a=b\"'",
         "cannot redefine existing integer \"a=b\""},
        {"'\x1b[2J' = 1\n'\x1b[2J' = 2\n", 2, "cannot redefine existing integer ''\x1b[2J'\x1b'",
         R"(cannot redefine existing integer "\x1b[2J")"},
        {"a.b = 1\na.b.c = 1\n", 2,
         "Error while parsing key-value pair: cannot redefine existing integer as dotted key-value pair",
         "Error while parsing key-value pair: cannot redefine existing integer as dotted key-value pair"},
        {"x = \x1b\n", 1, "expected value, saw '\x1b'", "expected value, saw '\\x1b'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parserProblem(c.source, c.description, c.line), c.shown) << c.source;
    }
}

// A value the parser cannot type because it lacks its quotes is named with the form it needs; a line whose
// value is a TOML value, or no text that quotes would mend, keeps the parser's words.
TEST(ParserProblem, ShowsABareValueInTheQuotesItNeeds) {
    const struct {
        const char* source;
        std::size_t line;
        const char* shown;
    } cases[] = {
        {"frontend = headless\n", 1, "frontend: headless needs double quotes: frontend = \"headless\""},
        {"a = 1\n  capitol=Austin   # the capital\n", 2,
         "capitol: Austin needs double quotes: capitol = \"Austin\""},
        {"\"data-dir\" = /home/me/my data\n", 1,
         "data-dir: /home/me/my data needs double quotes: data-dir = \"/home/me/my data\""},
        {"dir = C:\\x\"y\n", 1, R"(dir: C:\x"y needs double quotes: dir = "C:\\x\"y")"},
        {"mute = tru\n", 1, "mute: tru needs double quotes: mute = \"tru\""},
        {"mute = true false\n", 1, "the parser's words"},
        {"scale = 12abc\n", 1, "the parser's words"},
        {"x = \"a\" b\n", 1, "the parser's words"},
        {"x = [a]\n", 1, "the parser's words"},
        {"x =\n", 1, "the parser's words"},
        {"x = a\x1b\n", 1, "the parser's words"},
        {"headless\n", 1, "the parser's words"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parserProblem(c.source, "the parser's words", c.line), c.shown) << c.source;
    }
}

} // namespace
} // namespace kestovar::host
