// Going to a state at once: the goto input of scripts and links, --state and --page.
#include "map/region_places.h"
#include "support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace kestovar {
namespace {

class GoTo : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::writeFixturePictures(data.path());
        testing::writeBytes(data / "kestovar.dat", testing::distinctFactFile(50));
    }
    testing::RunResult run(const std::string& keys, const std::vector<std::string>& arguments = {}) {
        return testing::runProcess(data.path(), keys, arguments);
    }
    static std::size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
    testing::TempDir data;
};

// Where the goto leads, the screen is the one the keys leave, and no bell rang.
struct PlaceCase {
    const char* name;
    const char* token;
    map::RegionIndex region;
};

void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.token;
}

class GoToPlaceCase : public GoTo, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(GoToPlaceCase, LeavesTheScreenTheKeysWouldLeaveWithoutABell) {
    const PlaceCase& c = GetParam();
    const auto went = run("Space " + std::string(c.token));
    const auto walked = run("Space " + testing::keysToReach(0, c.region));
    ASSERT_EQ(went.status, 3) << went.errors;
    EXPECT_TRUE(went.screenshot.pixels == walked.screenshot.pixels);
    EXPECT_EQ(testing::countLines(went.trace, "bell"), 0U);
    const std::string code(map::placeOf(c.region).postalCode);
    EXPECT_EQ(testing::countLines(went.trace,
                                  "goto " + (code.empty() ? std::string(map::placeOf(c.region).name) : code)),
              1U);
    ASSERT_FALSE(went.said.empty());
    EXPECT_EQ(went.said.back(), std::string(map::placeOf(c.region).name));
}

INSTANTIATE_TEST_SUITE_P(Places, GoToPlaceCase,
                         ::testing::Values(PlaceCase{"by code", "goto:RI", 45},
                                           PlaceCase{"by name in any case", "goto:rhode_island", 45},
                                           PlaceCase{"Texas", "goto:Texas", 6},
                                           PlaceCase{"the upper peninsula", "goto:Michigan_(upper_peninsula)",
                                                     23},
                                           PlaceCase{"Hawaii", "goto:HI", 49}),
                         [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

TEST_F(GoTo, AlaskaLoadsTheInsetAndBackLoadsTheMainMap) {
    const auto went = run("Space goto:AK goto:TX");
    ASSERT_EQ(went.status, 3) << went.errors;
    const std::size_t alaska = indexOf(went.trace, "goto AK");
    const std::size_t texas = indexOf(went.trace, "goto TX");
    ASSERT_LT(alaska, texas);
    ASSERT_LT(texas, went.trace.size());
    EXPECT_EQ(went.trace[alaska + 1], "load kestovar.004");
    EXPECT_EQ(went.trace[texas + 1], "load kestovar.000");
    EXPECT_EQ(testing::countLines(went.trace, "bell"), 0U);
}

TEST_F(GoTo, FromASheetTheMapComesBackFirst) {
    const auto went = run("Space Enter goto:TX");
    ASSERT_EQ(went.status, 3) << went.errors;
    const std::size_t request = indexOf(went.trace, "goto TX");
    ASSERT_LT(request + 1, went.trace.size());
    EXPECT_EQ(went.trace[request + 1], "load kestovar.000");
    ASSERT_GE(went.said.size(), 2U);
    EXPECT_EQ(std::vector<std::string>(went.said.end() - 2, went.said.end()),
              (std::vector<std::string>{"Map: Texas", "Alaska and Hawaii: boxes at the lower left"}))
        << "back on the map, then at Texas";
}

TEST_F(GoTo, OnTheTitleItEndsTheWaitAndIsAnswered) {
    const auto went = run("goto:TX");
    const auto walked = run("Space " + testing::keysToReach(0, 6));
    ASSERT_EQ(went.status, 3) << went.errors;
    EXPECT_TRUE(went.screenshot.pixels == walked.screenshot.pixels);
}

TEST_F(GoTo, StateAndPageStartOnThatPageOfItsSheet) {
    const auto started = run("", {"--state", "TX", "--page", "2"});
    const auto walked = run("Space " + testing::keysToReach(0, 6) + " Enter PgDn");
    ASSERT_EQ(started.status, 3) << started.errors;
    EXPECT_EQ(started.said.back(), walked.said.back());
    EXPECT_TRUE(std::find(started.said.begin(), started.said.end(), "Texas, page 2 of 9") !=
                started.said.end());
    EXPECT_EQ(testing::frameTextRow(started.screenshot, 8, 5, 16, 0xAAAAAA), "State Counties: ");
    EXPECT_EQ(testing::countLines(started.trace, "goto TX page 2"), 1U);
    // The sheet is the sheet as ever: PgUp turns to page 1.
    const auto turned = run("PgUp", {"--state", "texas", "--page", "2"});
    EXPECT_TRUE(std::find(turned.said.begin(), turned.said.end(), "Texas, page 1 of 9") != turned.said.end());
}

TEST_F(GoTo, APlaceTheProgramDoesNotKnowIsPassedOver) {
    const auto went = run("Space goto:Atlantis Right");
    ASSERT_EQ(went.status, 3) << went.errors;
    EXPECT_EQ(testing::countLines(went.trace, "goto unknown Atlantis"), 1U);
    EXPECT_EQ(went.said.back(), "Nevada") << "the next key is answered as ever";
}

// A name the program does not know is outside text: the trace shows it made safe, as a message would, so
// that no byte of it drives the terminal the trace is read in.
TEST_F(GoTo, AnUnknownPlaceIsTracedWithItsBytesMadeSafe) {
    const auto went = run("Space goto:\x1b]0;owned\a\x1b[2J\xff\xc3 Right");
    const auto refused = run("Esc", {"--state", "\x1b[31mred\x9b"});
    ASSERT_EQ(went.status, 3) << went.errors;
    ASSERT_EQ(refused.status, 2) << refused.errors;
    EXPECT_EQ(testing::countLines(went.trace, "goto unknown \\x1b]0;owned\\x07\\x1b[2J\\xff\\xc3"), 1U);
    EXPECT_EQ(testing::countLines(refused.trace, "goto unknown \\x1b[31mred\\x9b"), 1U);
    for (const auto* trace : {&went.trace, &refused.trace}) {
        for (const std::string& line : *trace) {
            EXPECT_EQ(line.find_first_of("\x1b\a\x9b\xff"), std::string::npos) << line;
        }
    }
}

// A place named on the command line is the user's request: one the program does not offer is refused with
// a usage error before the title is even shown, never passed over to leave the title waiting.
TEST_F(GoTo, AStateTheProgramDoesNotOfferIsAUsageErrorBeforeTheTitle) {
    for (const char* state : {"ZZ", "DC", "Atlantis", "Tex"}) {
        const auto refused = run("Esc", {"--state", state});
        EXPECT_EQ(refused.status, 2) << state;
        EXPECT_EQ(refused.errors, "kestovar: --state \"" + std::string(state) +
                                      "\": no such state; give its postal code or its name (TX, Texas, "
                                      "\"New York\")\n");
        EXPECT_TRUE(testing::eventsOf(refused.trace, {"load", "key"}).empty()) << state;
        EXPECT_TRUE(refused.said.empty()) << state;
    }
}

// A sheet has nine pages: a goto to another page is a mistake in the script, named as a bad token is.
TEST_F(GoTo, APageBeyondTheSheetIsRefusedWhereTheScriptSaysIt) {
    for (const char* token : {"goto:TX/10", "goto:TX/0", "goto:TX/99"}) {
        const auto refused = run(std::string("Space ") + token + " Esc");
        EXPECT_EQ(refused.status, 2) << token;
        EXPECT_EQ(refused.errors, "kestovar: --keys: bad goto token \"" + std::string(token) +
                                      "\" at line 1, column 7; a goto names a state by postal code or name, "
                                      "with a page from 1 to 9 after a slash if wanted (goto:TX, "
                                      "goto:New_York/2)\n");
    }
    const auto last = run("Space goto:TX/9");
    EXPECT_EQ(last.status, 3) << last.errors;
    EXPECT_EQ(testing::countLines(last.trace, "goto TX page 9"), 1U);
}

TEST_F(GoTo, AnUnusedKeyIsExplainedOnTheMapWithTheBellAndOnASheetWithout) {
    const auto map = run("Space char:x");
    EXPECT_EQ(testing::countLines(map.trace, "bell"), 1U);
    EXPECT_EQ(map.said.back(), "not a key here");
    const auto sheet = run("Space Enter char:x");
    EXPECT_EQ(testing::countLines(sheet.trace, "bell"), 0U);
    EXPECT_EQ(sheet.said.back(), "not a key here");
}

} // namespace
} // namespace kestovar
