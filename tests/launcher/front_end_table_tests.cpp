// The table of front ends and what is made of it: the names --frontend takes, the options each registers,
// --help in plain words within its width, and what a run says when its keys run out.
#include "frontends/common/front_end_commands.h"
#include "frontends/registry/front_ends.h"
#include "launcher/command_line.h"
#include "launcher/help_text.h"
#include "support/host_support.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kestovar::frontends {
namespace {

// Blank lines inside the text are kept as empty strings, but the newline at its very end does not
// add one more.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Names what each setup registers, so that a row's options can be checked without the command line.
class RecordingRegistry final : public OptionRegistry {
  public:
    // A vector keeps repeats, so a front end that registered one name twice would be caught as
    // well.
    std::vector<std::string> names;

    void flag(std::string_view name, bool&, std::string_view) override { names.emplace_back(name); }
    void number(std::string_view name, int&, int, int, std::string_view, std::string_view) override {
        names.emplace_back(name);
    }
    void text(std::string_view name, std::string&, std::string_view, std::string_view) override {
        names.emplace_back(name);
    }
    void path(std::string_view name, std::filesystem::path&, PathCheck, std::string_view,
              std::string_view) override {
        names.emplace_back(name);
    }

  protected:
    // The function that takes the chosen index is not called, so recording a choice changes
    // nothing in the setup.
    void wordChoice(std::string_view name, std::vector<std::string_view>, std::optional<std::string_view>,
                    std::function<void(std::size_t)>, std::string_view) override {
        names.emplace_back(name);
    }
};

TEST(FrontEndTable, NamesEachFrontEndOnceAndTheNativeOnesAreAllThere) {
    std::set<std::string> names;
    for (const FrontEndRow& row : frontEndTable()) {
        EXPECT_TRUE(names.insert(std::string(row.name)).second) << row.name << " twice";
        EXPECT_FALSE(row.purpose.empty()) << row.name;
        // Addresses are compared: the lookup has to return the table's own row, which is why the
        // loop takes rows by reference. A copied row would fail here.
        EXPECT_EQ(frontEndNamed(row.name), &row);
        ASSERT_NE(row.newSetup, nullptr) << row.name;
        // A front end that may start by itself says when it does, and why not when it does not.
        EXPECT_EQ(row.suitsHere != nullptr, !row.suitsWhen.empty()) << row.name;
        EXPECT_EQ(row.suitsHere != nullptr, !row.unsuitedBecause.empty()) << row.name;
    }
    // The set compares without regard to order; the joined string below also fixes the table's
    // order. A new front end has to be added in both places.
    EXPECT_EQ(names, (std::set<std::string>{"headless", "window", "terminal"}));
    EXPECT_EQ(frontEndNamed("pager"), nullptr);
    EXPECT_EQ(frontEndNames("|"), "headless|window|terminal");
    // What a user is told to choose from is what this build can start: headless always, no row left out.
    const std::string choosable = frontEndNames("|", true);
    // rfind from position 0 can match nowhere but at the start, so this asks whether the string
    // begins with "headless".
    EXPECT_EQ(choosable.rfind("headless", 0), 0U) << choosable;
    for (const FrontEndRow& row : frontEndTable()) {
        // A plain search is enough because none of the three names is part of another.
        EXPECT_EQ(choosable.find(std::string(row.name)) != std::string::npos, row.built) << row.name;
    }
    EXPECT_TRUE(frontEndNamed("headless")->built) << "every build runs scripts";
}

TEST(FrontEndTable, EachRowRegistersItsOwnOptionsAndNoOneElses) {
    // Shared by all rows, because the front ends' options end up on one command line, where a name
    // can stand for one option at a time.
    std::set<std::string> seen;
    for (const FrontEndRow& row : frontEndTable()) {
        RecordingRegistry registry;
        // The setup is a temporary, gone after this line. The registry kept copies of the names
        // and none of the references to the setup's variables, so the loop below can still use
        // them.
        row.newSetup()->registerOptions(registry);
        for (const std::string& name : registry.names) {
            EXPECT_TRUE(seen.insert(name).second) << name << " is registered by two front ends";
        }
    }
    EXPECT_TRUE(seen.contains("scale") && seen.contains("terminal-graphics"))
        << "the window's and the terminal's";
}

TEST(FrontEndTable, AFrontEndLeftOutOfTheBuildMakesNothing) {
    // A front end left out still has a setup, so its options can be registered; making it is what
    // yields null. In a build with all of them this loop checks nothing, hence the headless check
    // after it.
    for (const FrontEndRow& row : frontEndTable()) {
        if (!row.built) {
            EXPECT_EQ(row.newSetup()->make(FrontEndContext{}), nullptr) << row.name;
        }
    }
    const auto headless = frontEndNamed("headless")->newSetup()->make(FrontEndContext{});
    EXPECT_NE(headless, nullptr);
}

struct WrapCase {
    const char* text;
    std::size_t width;
    std::vector<std::string> lines;
};

TEST(HelpText, WrapsAtSpacesAndLeavesALongWordWhole) {
    // The width is inclusive: "one two" has 7 characters and fits in 7. At 3, "three" is longer
    // than the line and still stays whole. Runs of spaces shrink to one, those at the ends go, and
    // an empty text gives no line at all.
    const std::vector<WrapCase> cases = {
        {"", 10, {}},
        {"one two three", 20, {"one two three"}},
        {"one two three", 7, {"one two", "three"}},
        {"one two three", 3, {"one", "two", "three"}},
        {"a ~/.config/kestovar/kestovar.toml b", 10, {"a", "~/.config/kestovar/kestovar.toml", "b"}},
        {"  spaced   out  ", 20, {"spaced out"}},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(wrapped(c.text, c.width), c.lines) << c.text << " in " << c.width;
    }
}

TEST(HelpText, RowsWhoseNameIsTooWideTakeTheNextLine) {
    const std::vector<HelpSection> sections = {
        {"Keys:", {{"Esc", "leave"}, {"a name far too wide for the column", "what it does"}}}};
    // Descriptions start at column 7: two spaces, the three letters of "Esc", two more spaces. The
    // other name has 34 characters and does not widen that column; its description moves to the
    // next line and starts at the same place.
    EXPECT_EQ(formattedHelp(sections, 40), "\nKeys:\n"
                                           "  Esc  leave\n"
                                           "  a name far too wide for the column\n"
                                           "       what it does\n");
}

class HelpWidth : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HelpWidth, FitsAndSaysEachOptionInPlainWords) {
    // The help comes back as text with status 0 and is not printed or followed by an exit, so the
    // test can read it without starting the program. The last argument is the width to wrap to.
    const CommandLine help = parseCommandLine({"--help"}, UserEnvironment{}, GetParam());
    ASSERT_EQ(help.exitStatus, 0);
    // Only a word too long for any line (a path, a list of choices) may stand out, alone on its line.
    for (const std::string& line : linesOf(help.output)) {
        // An empty line has no first character other than a space; the search then gives npos, and
        // substr from there would throw, so such a line is taken from 0.
        const std::string word =
            line.substr(line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' '));
        // An overlong line passes if, after its indent, it holds no space, that is, if it is one
        // single word.
        EXPECT_TRUE(line.size() <= GetParam() || word.find(' ') == std::string::npos) << line;
    }
    // The search minds upper and lower case, so a sentence with "needs" in it is no failure, while
    // "Needs" is.
    for (const char* leftover : {"Excludes", "Needs", "REQUIRED", "TEXT", "[Option", "=>", "Positionals"}) {
        EXPECT_EQ(help.output.find(leftover), std::string::npos) << leftover << " in\n" << help.output;
    }
    for (const FrontEndRow& row : frontEndTable()) {
        EXPECT_NE(help.output.find(std::string(row.name)), std::string::npos) << row.name;
    }
    // The newline in front ties a heading or an option to the start of its line. The last part
    // asks for all three names, even in a build that leaves a front end out.
    for (const char* part : {"\nKeys and the pointer:\n", "Ctrl+F5", "F1 ", "\nExit status:\n",
                             "\n  --no-config", "\n  --frontend headless|window|terminal"}) {
        EXPECT_NE(help.output.find(part), std::string::npos) << part << " in\n" << help.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, HelpWidth, ::testing::Values(80, 60, 40));

TEST(HelpText, SaysTheDefaultOfEachChoiceFromItsTable) {
    // No width is given here, so this also covers the call with its default one.
    const CommandLine help = parseCommandLine({"--help"}, UserEnvironment{});
    EXPECT_NE(help.output.find("(default: sharp)"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("(default: auto)"), std::string::npos) << help.output;
}

// The manual page tells of every front-end command of the table, as --help does, and of every exit status.
TEST(Manual, TellsOfEachFrontEndCommandAndExitStatus) {
    const std::string page = testing::readText(std::string(KESTOVAR_SOURCE_DIR) + "/docs/man/kestovar.1.scd");
    const auto start = page.find("# FRONT-END COMMANDS");
    ASSERT_NE(start, std::string::npos);
    // The section runs to the next heading of the same level; "\n# " with its space does not match
    // a "## " heading. If no heading follows, the length becomes huge and substr simply takes the
    // rest of the page.
    const std::string commands = page.substr(start, page.find("\n# ", start + 1) - start);
    for (const FrontEndCommandRow& row : frontEndCommands) {
        // At width 1 no two words share a line, so wrapped() serves to split the keys at their
        // spaces: "A, B" gives "A," and "B". It returns no empty word, which key.back() relies on.
        for (const std::string& key : wrapped(std::string(row.keys), 1)) {
            const std::string name = key.back() == ',' ? key.substr(0, key.size() - 1) : key;
            // The asterisks are the page's bold marks. They also bound the name, so that "F1" is
            // not found inside "*F10*".
            EXPECT_NE(commands.find("*" + name + "*"), std::string::npos) << name;
        }
    }
    // Without this heading find gives npos and substr throws, which fails the test as well.
    const std::string statuses = page.substr(page.find("# EXIT STATUS"));
    for (const char* status : {"*0*", "*1*", "*2*", "*3*"}) {
        EXPECT_NE(statuses.find(status), std::string::npos) << status;
    }
}

// The README's own example: the keys stop on a sheet, so the run ends with status 3, and says why.
TEST(KeysRunningOut, EndTheRunWithStatusThreeAndOneLineSayingSo) {
    testing::TempDir dir;
    const auto shot = dir / "texas.png";
    // The real program is started, with --no-config so that the settings of whoever runs the tests
    // cannot change the outcome.
    const auto run = testing::runCommand(
        {KESTOVAR_BINARY, "--no-config", "--frontend", "headless", "--data-dir", KESTOVAR_DATA_BUILD_DIR,
         "--keys", "Enter Down Right Right Enter PgDn", "--screenshot", shot.string()});
    EXPECT_EQ(run.status, 3);
    // The whole error output is compared, so one more warning of any kind would fail here.
    EXPECT_EQ(run.errors, "kestovar: the keys typed ahead (--keys, --keys-file) ran out before the program "
                          "ended (exit status 3)\n");
    // Running out of keys does not cost the user the screenshot: it is written although the status
    // is not 0.
    EXPECT_TRUE(std::filesystem::exists(shot));
    // These keys lead to the program's own end, so using up the last of them is not reported.
    const auto ended =
        testing::runCommand({KESTOVAR_BINARY, "--no-config", "--frontend", "headless", "--data-dir",
                             KESTOVAR_DATA_BUILD_DIR, "--keys", "Enter Esc Esc"});
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.errors, "") << "a run that ends by itself says nothing";
}

} // namespace
} // namespace kestovar::frontends
