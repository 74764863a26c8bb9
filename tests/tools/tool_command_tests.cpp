// The tools run as a user runs them, with hostile command lines and sources: for each, the exit status,
// the whole of standard error and what is left in the folder afterwards.
#include "support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestovar {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::runCommand;
using testing::TempDir;

const std::string dataDir = KESTOVAR_DATA_BUILD_DIR;

struct ToolCase {
    const char* name;
    std::vector<std::string> arguments; // "OUT/" starts a path in the test's folder
    int status;
    std::string errors; // the whole of standard error
};

std::vector<std::string> resolved(const std::vector<std::string>& arguments, const fs::path& dir) {
    std::vector<std::string> out;
    for (const std::string& argument : arguments) {
        out.push_back(argument.rfind("OUT/", 0) == 0 ? (dir / argument.substr(4)).string() : argument);
    }
    return out;
}

void expectRun(const std::string& binary, const ToolCase& c,
               const std::vector<std::string>& leftBehind = {}) {
    TempDir dir;
    std::vector<std::string> arguments{binary};
    for (const std::string& argument : resolved(c.arguments, dir.path())) {
        arguments.push_back(argument);
    }
    const CommandResult result = runCommand(arguments);
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.errors;
    EXPECT_EQ(result.errors, c.errors) << c.name;
    EXPECT_EQ(testing::fileNamesIn(dir.path()), leftBehind) << c.name;
}

#ifdef KESTOVAR_PICTURE_BINARY
const std::string title = dataDir + "/kestovar.003";

// Usage errors leave with status 2 and one line naming the program; every number is checked against its
// range before anything is computed or allocated from it, and nothing is written.
TEST(PictureCommandLine, RefusesWrongUsageWithStatus2AndWritesNothing) {
    const std::vector<ToolCase> cases = {
        {"no command",
         {},
         2,
         "kestovar-picture: a command is needed: to-png, from-png, info, icon or scale (kestovar-picture "
         "--help "
         "tells "
         "what each does)\n"},
        {"unknown option with control bytes",
         {"--\x1b[2J\a"},
         2,
         "kestovar-picture: unknown option \"--\\x1b[2J\\x07\"; the commands are to-png, from-png, info, "
         "icon or scale\n"},
        {"size 0",
         {"icon", title, "OUT/i.png", "--size", "0"},
         2,
         "kestovar-picture: --size: \"0\" is not a whole number from 1 to 1024\n"},
        {"size too large",
         {"icon", title, "OUT/i.png", "--size", "99999999999"},
         2,
         "kestovar-picture: --size: \"99999999999\" is not a whole number from 1 to 1024\n"},
        {"crop that would take gigabytes",
         {"icon", title, "OUT/i.png", "--size", "16", "--crop", "0,0,100000,100000"},
         2,
         "kestovar-picture: --crop \"0,0,100000,100000\": W \"100000\" is not a whole number from 1 to "
         "640\n"},
        {"crop at the largest int",
         {"icon", title, "OUT/i.png", "--size", "16", "--crop", "0,0,2147483647,2147483647"},
         2,
         "kestovar-picture: --crop \"0,0,2147483647,2147483647\": W \"2147483647\" is not a whole number "
         "from 1 "
         "to 640\n"},
        {"crop whose sum overflows",
         {"icon", title, "OUT/i.png", "--size", "16", "--crop", "2147483647,0,1,1"},
         2,
         "kestovar-picture: --crop \"2147483647,0,1,1\": X \"2147483647\" is not a whole number from -320 "
         "to 320\n"},
        {"crop below the range",
         {"icon", title, "OUT/i.png", "--size", "16", "--crop", "0,-201,1,1"},
         2,
         "kestovar-picture: --crop \"0,-201,1,1\": Y \"-201\" is not a whole number from -200 to 200\n"},
        {"scale to no width",
         {"scale", "OUT/shot.png", "OUT/big.png", "--width", "0"},
         2,
         "kestovar-picture: --width: \"0\" is not a whole number from 1 to 4096\n"},
        {"scale to a height that would take gigabytes",
         {"scale", "OUT/shot.png", "OUT/big.png", "--height", "100000"},
         2,
         "kestovar-picture: --height: \"100000\" is not a whole number from 1 to 4096\n"},
        {"crop of three numbers",
         {"icon", title, "OUT/i.png", "--size", "16", "--crop", "1,2,3"},
         2,
         "kestovar-picture: --crop \"1,2,3\": four whole numbers X,Y,W,H are expected\n"},
    };
    for (const ToolCase& c : cases) {
        expectRun(KESTOVAR_PICTURE_BINARY, c);
    }
}

TEST(PictureCommandLine, AnAreaReachingPastTheScreenMakesAnIcon) {
    expectRun(KESTOVAR_PICTURE_BINARY,
              {"a screen past each edge",
               {"icon", title, "OUT/i.png", "--size", "16", "--crop", "-320,-200,640,400"},
               0,
               ""},
              {"i.png"});
}
#endif

#ifdef KESTOVAR_FACTS_BINARY
TEST(FactsCommandLine, RefusesWrongUsageWithStatus2) {
    const std::vector<ToolCase> cases = {
        {"no command",
         {},
         2,
         "kestovar-facts: a command is needed: pack, unpack, show, find or export (kestovar-facts --help "
         "tells what each "
         "does)\n"},
        {"unknown command",
         {"frob\x1b]2;x\a"},
         2,
         "kestovar-facts: unknown command \"frob\\x1b]2;x\\x07\"; the commands are pack, unpack, show, find "
         "or export\n"},
        {"show without a state",
         {"show", dataDir + "/kestovar.dat"},
         2,
         "kestovar-facts: STATE is required\n"},
    };
    for (const ToolCase& c : cases) {
        expectRun(KESTOVAR_FACTS_BINARY, c);
    }
}

TEST(FactsCommand, ShowEscapesTheStateItCannotFind) {
    expectRun(KESTOVAR_FACTS_BINARY,
              {"state with control bytes",
               {"show", dataDir + "/kestovar.dat", "\x1b[2J\x1b]0;owned\a"},
               1,
               "kestovar-facts: \"\\x1b[2J\\x1b]0;owned\\x07\" is neither the name nor the postal code of a "
               "state\n"});
}

// The bundled sources with the Texas capitol changed to the value given, packed into the test's folder.
CommandResult packWithCapitol(const TempDir& dir, const std::string& value) {
    const fs::path sources = dir / "sources";
    fs::copy(fs::path(KESTOVAR_SOURCE_DIR) / "data" / "facts", sources);
    const fs::path texas = sources / "TX.toml";
    std::ifstream in(texas);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string line = "capitol = \"Austin\"";
    const auto at = text.find(line);
    EXPECT_NE(at, std::string::npos);
    text.replace(at, line.size(), "capitol = " + value);
    std::ofstream(texas, std::ios::trunc) << text;
    return runCommand({KESTOVAR_FACTS_BINARY, "pack", sources.string(), (dir / "kestovar.dat").string()});
}

// A value of the wrong type is quoted as the source wrote it, without the TOML library's formatter (which
// converts some numbers with undefined behaviour, caught by the sanitizer build).
TEST(FactsCommand, QuotesAWrongTypedValueAsWrittenAndWritesNothing) {
    const struct {
        std::string value;
        std::string shown;
    } cases[] = {
        {"[\"Austin\", 0.025]", "[\"Austin\", 0.025]"},
        {"[-0.025, -1e300, -inf, nan]", "[-0.025, -1e+300, -inf, nan]"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"1979-05-27T07:32:00-08:00", "1979-05-27T07:32:00-08:00"},
        {"{ a = [[[[1]]]] }", "{a = [[[...]]]}"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const CommandResult result = packWithCapitol(dir, c.value);
        EXPECT_EQ(result.status, 1) << c.value;
        EXPECT_NE(result.errors.find("Texas (TX.toml), line "), std::string::npos) << result.errors;
        EXPECT_NE(result.errors.find(": capitol " + c.shown + " must be a text in quotes\n"),
                  std::string::npos)
            << result.errors;
        EXPECT_NE(result.errors.find("kestovar-facts: nothing written\n"), std::string::npos)
            << result.errors;
        EXPECT_EQ(testing::fileNamesIn(dir.path()), std::vector<std::string>{"sources"}) << c.value;
    }
}
#endif

} // namespace
} // namespace kestovar
