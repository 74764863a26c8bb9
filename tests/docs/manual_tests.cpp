// The manual pages and the README tell of every option and command the programs have, and of none they
// lack: each is read from the program's own --help.
#include "frontends/common/front_end_commands.h"
#include "support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

namespace kestovar {
namespace {

std::string sourceFile(const std::string& name) {
    return testing::readText(std::string(KESTOVAR_SOURCE_DIR) + "/" + name);
}

// Every match of the pattern's first group.
std::set<std::string> matches(const std::string& text, const std::string& pattern) {
    std::set<std::string> found;
    const std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator();
         ++it) {
        found.insert((*it)[1].str());
    }
    return found;
}

// The long options --help lists, each at the start of its line.
std::set<std::string> helpOptions(const std::string& program) {
    const auto help = testing::runCommand({program, "--help"});
    EXPECT_EQ(help.status, 0) << help.errors;
    return matches(help.out, R"((?:^|\n)\s+(?:-h,)?(--[a-z][a-z0-9-]*))");
}

// The commands a tool's --help lists under "Commands", each with its arguments ("pack DIR OUT").
std::set<std::string> helpCommands(const std::string& help) {
    const auto start = help.find("\nCommands");
    return start == std::string::npos ? std::set<std::string>{}
                                      : matches(help.substr(start), R"(\n  ([a-z][a-z-]*(?: [^ \n]+)*))");
}

// The commands of a tool's SYNOPSIS in its manual page, without the markup ("pack DIR OUT").
std::set<std::string> pageCommands(const std::string& page, const std::string& program) {
    const auto start = page.find("# SYNOPSIS");
    const std::string synopsis = page.substr(start, page.find("\n# ", start + 1) - start);
    std::set<std::string> commands;
    for (std::string line : matches(synopsis, "\n\\*" + program + "\\* ([a-z][^\n]*)")) {
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == '_' || c == '*'; }),
                   line.end());
        commands.insert(line);
    }
    return commands;
}

TEST(Manual, TheProgramsPageAndTheReadmeNameEveryOptionAndNoOther) {
    const std::set<std::string> options = helpOptions(KESTOVAR_BINARY);
    ASSERT_GT(options.size(), 15U);
    // The man page's options are its bold entries in OPTIONS; the README's those in its table's first column.
    const std::string page = sourceFile("docs/man/kestovar.1.scd");
    const std::string section =
        page.substr(page.find("# OPTIONS"), page.find("# SETTINGS FILE") - page.find("# OPTIONS"));
    const std::set<std::string> inPage = matches(section, R"(\n\*(?:-h\*, \*)?(--[a-z][a-z0-9-]*)\*)");
    const std::string readme = sourceFile("README.md");
    const std::set<std::string> inReadme = matches(readme, R"(\n\| [^|]*`(--[a-z][a-z0-9-]*))");
    std::set<std::string> readmeAll = matches(readme, R"(`(--[a-z][a-z0-9-]*)[ `])");
    for (const std::string& option : options) {
        EXPECT_TRUE(inPage.count(option)) << option << " is not in the OPTIONS of kestovar(1)";
        EXPECT_TRUE(readmeAll.count(option)) << option << " is not in the README";
    }
    for (const std::string& option : inPage) {
        EXPECT_TRUE(options.count(option))
            << "kestovar(1) tells of " << option << ", which the program lacks";
    }
    for (const std::string& option : readmeAll) {
        EXPECT_TRUE(options.count(option)) << "the README tells of " << option << ", which the program lacks";
    }
    EXPECT_FALSE(inReadme.empty());
}

struct ToolCase {
    const char* name;
    const char* binary;
};

void PrintTo(const ToolCase& c, std::ostream* out) {
    *out << c.name;
}

class ToolManual : public ::testing::TestWithParam<ToolCase> {};

// Each command with the same arguments in --help and in the page's SYNOPSIS, and both end with how to run
// the program on what the tool made.
TEST_P(ToolManual, NamesEveryCommandWithItsArgumentsAndEveryOption) {
    const std::string page = sourceFile("docs/man/" + std::string(GetParam().name) + ".1.scd");
    const auto help = testing::runCommand({GetParam().binary, "--help"});
    ASSERT_EQ(help.status, 0) << help.errors;
    const std::set<std::string> commands = helpCommands(help.out);
    ASSERT_GT(commands.size(), 2U) << help.out;
    std::set<std::string> inSynopsis = pageCommands(page, GetParam().name);
    inSynopsis.erase("--version");
    EXPECT_EQ(inSynopsis, commands) << "the SYNOPSIS of " << GetParam().name << "(1)";
    std::set<std::string> names;
    for (const std::string& command : commands) {
        names.insert(command.substr(0, command.find(' ')));
    }
    const auto start = page.find("# COMMANDS");
    ASSERT_NE(start, std::string::npos);
    const std::string section = page.substr(start, page.find("# OPTIONS") - start);
    EXPECT_EQ(matches(section, R"(\n\*([a-z][a-z-]*)\* )"), names) << "the COMMANDS of " << GetParam().name;
    for (const std::string& option : helpOptions(GetParam().binary)) {
        EXPECT_NE(page.find("*" + option + "*"), std::string::npos) << option;
    }
    const std::string lastParagraph = help.out.substr(help.out.rfind("\n\n"));
    EXPECT_NE(lastParagraph.find("kestovar --"), std::string::npos) << lastParagraph;
    const auto examples = page.find("# EXAMPLES");
    ASSERT_NE(examples, std::string::npos);
    EXPECT_NE(page.find("\nkestovar --", examples), std::string::npos) << "an example that runs the program";
}

const ToolCase tools[] = {
#ifdef KESTOVAR_FACTS_BINARY
    {"kestovar-facts", KESTOVAR_FACTS_BINARY},
#endif
#ifdef KESTOVAR_PICTURE_BINARY
    {"kestovar-picture", KESTOVAR_PICTURE_BINARY},
#endif
};

INSTANTIATE_TEST_SUITE_P(Tools, ToolManual, ::testing::ValuesIn(tools),
                         [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

} // namespace
} // namespace kestovar

namespace kestovar {
namespace {

// The front-end commands are one table; the manual page and the README tell of each row.
TEST(Manual, TheProgramsPageAndTheReadmeTellOfEveryFrontEndCommand) {
    const std::string page = sourceFile("docs/man/kestovar.1.scd");
    const std::size_t start = page.find("# FRONT-END COMMANDS");
    ASSERT_NE(start, std::string::npos);
    const std::string section = page.substr(start, page.find("\n# ", start + 1) - start);
    const std::string readme = sourceFile("README.md");
    for (const frontends::FrontEndCommandRow& row : frontends::frontEndCommands) {
        std::string boldKeys = "*" + std::string(row.keys) + "*";
        for (std::size_t at = boldKeys.find(", "); at != std::string::npos;
             at = boldKeys.find(", ", at + 4)) {
            boldKeys.replace(at, 2, "*, *");
        }
        EXPECT_NE(section.find("\n" + boldKeys + "\n"), std::string::npos) << row.keys << " in kestovar(1)";
        EXPECT_NE(readme.find("\n| " + std::string(row.keys) + " | "), std::string::npos)
            << row.keys << " in the README";
    }
}

} // namespace
} // namespace kestovar
