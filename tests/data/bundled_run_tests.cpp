// The program on the data files it ships with.
#include "facts/record_layout.h"
#include "map/region_table.h"
#include "map/regions.h"
#include "support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace kestovar {
namespace {

using Names = std::vector<std::string>;

constexpr std::uint32_t grey = 0xAAAAAA;
constexpr std::uint32_t magenta = 0xAA00AA;

bool bundledDataBuilt() {
    const std::filesystem::path data = KESTOVAR_DATA_BUILD_DIR;
    const std::initializer_list<const char*> names = {"kestovar.dat", "kestovar.000", "kestovar.001",
                                                      "kestovar.002", "kestovar.004"};
    return std::all_of(names.begin(), names.end(),
                       [&data](const char* name) { return std::filesystem::exists(data / name); });
}

TEST(BundledData, TexasSheetNamesAustinAsItsCapital) {
    const std::filesystem::path data = KESTOVAR_DATA_BUILD_DIR;
    if (!bundledDataBuilt()) {
        GTEST_SKIP() << "the bundled data is not built in " << data;
    }
    // California, then Arizona, New Mexico and Texas.
    const auto run = testing::runProcess(data, "Enter Down Right Right Enter");
    ASSERT_EQ(run.status, 3) << run.errors;
    EXPECT_EQ(testing::frameTextRow(run.screenshot, 14, 5, 22, grey), "State Capitol : Austin");
    EXPECT_EQ(testing::frameTextRow(run.screenshot, 16, 5, 18, grey), "State Abbrev. : TX");
}

// The pixels of a Region's marker that a frame shows in the highlight's magenta, and all of its cross.
std::set<std::pair<int, int>> magentaPixels(const frontends::Frame& frame) {
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (frame.at(x, y) == magenta) {
                found.insert({x, y});
            }
        }
    }
    return found;
}

std::set<std::pair<int, int>> crossOf(map::RegionIndex region) {
    std::set<std::pair<int, int>> cross;
    for (const map::MarkerPixel& pixel : map::markerPixels(region)) {
        cross.insert({pixel.x, pixel.y});
    }
    return cross;
}

// A press at a screen pixel on the map, with one Region highlighted: where the highlight must go (nowhere:
// the screen stays as it was).
struct ClickCase {
    const char* name;
    map::RegionIndex from;
    int x;
    int y;
    std::optional<map::RegionIndex> lands;
};

void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << c.name;
}

class BundledMapClick : public ::testing::TestWithParam<ClickCase> {};

// The title's key, then the keys to the Region the case starts from.
std::string keysToStartAt(map::RegionIndex from) {
    return "Enter " + testing::keysToReach(0, from);
}

TEST_P(BundledMapClick, LandsOnTheRegionUnderItAsTheKeysWouldLeaveIt) {
    if (!bundledDataBuilt()) {
        GTEST_SKIP() << "the bundled data is not built in " << KESTOVAR_DATA_BUILD_DIR;
    }
    const ClickCase& c = GetParam();
    const std::string start = keysToStartAt(c.from);
    const auto clicked = testing::runProcess(
        KESTOVAR_DATA_BUILD_DIR, start + " click:" + std::to_string(c.x) + "," + std::to_string(c.y));
    ASSERT_EQ(clicked.status, 3) << clicked.errors;
    const map::RegionIndex shown = c.lands.value_or(c.from);
    const auto byKeys =
        testing::runProcess(KESTOVAR_DATA_BUILD_DIR, start + " " + testing::keysToReach(c.from, shown));
    ASSERT_EQ(byKeys.status, 3) << byKeys.errors;

    EXPECT_EQ(testing::frameTextRow(clicked.screenshot, 23, 2, 15, grey),
              std::string(map::regionTable[static_cast<std::size_t>(shown)].nameLine));
    EXPECT_EQ(magentaPixels(clicked.screenshot), crossOf(shown)) << "the one highlighted marker";
    EXPECT_TRUE(clicked.screenshot.pixels == byKeys.screenshot.pixels) << "the screen the keys leave";
    EXPECT_EQ(testing::countLines(clicked.trace, "bell"), 0U);
    EXPECT_EQ(testing::countLines(clicked.trace, "click " + std::to_string(c.x) + " " + std::to_string(c.y)),
              1U);
}

constexpr map::RegionIndex california = 0;
constexpr map::RegionIndex hawaii = 49;
constexpr map::RegionIndex alaska = 50;

INSTANTIATE_TEST_SUITE_P(
    Presses, BundledMapClick,
    ::testing::Values(
        ClickCase{"Texas", california, 135, 150, 6}, ClickCase{"Maine", california, 295, 30, 46},
        ClickCase{"Rhode Island of twelve pixels", california, 292, 57, 45},
        ClickCase{"Connecticut", california, 286, 58, 44}, ClickCase{"Delaware", california, 276, 82, 47},
        ClickCase{"Florida", california, 255, 175, 30},
        ClickCase{"Michigans upper peninsula", california, 199, 36, 23},
        ClickCase{"Michigans lower peninsula", california, 230, 60, 48},
        ClickCase{"Michigan from one peninsula to the other", 23, 230, 60, 48},
        // Two pixels of the border line between them, each nearer one side.
        ClickCase{"border pixel nearer North Dakota", california, 151, 25, 12},
        ClickCase{"border pixel nearer Minnesota", california, 152, 25, 17},
        ClickCase{"Lake Michigan two pixels off Wisconsin", california, 206, 47, 22},
        ClickCase{"Lake Michigan three pixels off Wisconsin", california, 207, 47, std::nullopt},
        ClickCase{"Lake Michigan", california, 208, 43, std::nullopt},
        ClickCase{"the Pacific", california, 5, 100, std::nullopt},
        ClickCase{"the Gulf of Mexico", 6, 200, 165, std::nullopt},
        ClickCase{"the help line", california, 11, 192, std::nullopt},
        ClickCase{"Alaska on the inset", hawaii, 80, 75, alaska},
        ClickCase{"Hawaii on the inset", alaska, 275, 150, hawaii},
        // Only the island under Hawaii's marker is joined to it; off the inset's states is back to the main
        // map, where Right leads (from Alaska through Hawaii).
        ClickCase{"an island apart from Hawaiis marker", alaska, 236, 115, california},
        ClickCase{"the sea of the inset", hawaii, 150, 150, california},
        // The boxes off the west coast where the inset's states stand.
        ClickCase{"Alaskas box off the west coast", 6, 20, 150, alaska},
        ClickCase{"Hawaiis box off the west coast", california, 30, 165, hawaii}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

TEST(BundledMapClick, APressOnTheHighlightedStateOpensItsSheetAsEnterDoes) {
    if (!bundledDataBuilt()) {
        GTEST_SKIP() << "the bundled data is not built in " << KESTOVAR_DATA_BUILD_DIR;
    }
    const auto clicked = testing::runProcess(KESTOVAR_DATA_BUILD_DIR, "Enter click:135,150 click:140,145");
    const auto byKeys = testing::runProcess(KESTOVAR_DATA_BUILD_DIR, keysToStartAt(6) + " Enter");
    ASSERT_EQ(clicked.status, 3) << clicked.errors;
    EXPECT_EQ(testing::frameTextRow(clicked.screenshot, 14, 5, 22, grey), "State Capitol : Austin");
    EXPECT_TRUE(clicked.screenshot.pixels == byKeys.screenshot.pixels);
    EXPECT_EQ(testing::countLines(clicked.trace, "load kestovar.001"), 1U);
}

TEST(BundledMapClick, OnASheetTheWheelTurnsPagesAndTheSecondaryButtonGoesBack) {
    if (!bundledDataBuilt()) {
        GTEST_SKIP() << "the bundled data is not built in " << KESTOVAR_DATA_BUILD_DIR;
    }
    const std::string texasSheet = "Enter click:135,150 click:135,150";
    const auto paged =
        testing::runProcess(KESTOVAR_DATA_BUILD_DIR, texasSheet + " wheel:down wheel:down wheel:up");
    const auto pagedByKeys = testing::runProcess(KESTOVAR_DATA_BUILD_DIR, texasSheet + " PgDn PgDn PgUp");
    EXPECT_TRUE(paged.screenshot.pixels == pagedByKeys.screenshot.pixels) << "page 2";
    EXPECT_EQ(testing::frameTextRow(paged.screenshot, 8, 5, 16, grey), "State Counties: ");

    const auto back = testing::runProcess(KESTOVAR_DATA_BUILD_DIR, texasSheet + " wheel:down rclick:5,5");
    const auto backByKeys = testing::runProcess(KESTOVAR_DATA_BUILD_DIR, keysToStartAt(6));
    EXPECT_TRUE(back.screenshot.pixels == backByKeys.screenshot.pixels) << "the map with Texas highlighted";
    EXPECT_EQ(magentaPixels(back.screenshot), crossOf(6));
}

TEST(BundledData, AWalkToTexasAndThroughItsNinePagesIsSpoken) {
    const std::filesystem::path data = KESTOVAR_DATA_BUILD_DIR;
    if (!std::filesystem::exists(data / "kestovar.dat") || !std::filesystem::exists(data / "kestovar.001")) {
        GTEST_SKIP() << "the bundled data is not built in " << data;
    }
    std::string keys = "Enter Down Right Right Enter";
    for (int page = 2; page <= 9; ++page) {
        keys += " PgDn";
    }
    const auto run = testing::runProcess(data, keys);
    ASSERT_EQ(run.status, 3) << run.errors;
    const auto said = [&run](const std::string& sentence) {
        return std::count(run.said.begin(), run.said.end(), sentence);
    };
    EXPECT_EQ(said("Texas"), 1) << "the move onto Texas";
    for (int page = 1; page <= 9; ++page) {
        EXPECT_EQ(said("Texas, page " + std::to_string(page) + " of 9"), 1) << page;
    }
    EXPECT_EQ(said("State Capitol: Austin"), 1);
    EXPECT_EQ(said("State Nickname: The Lone Star State"), 1);
    EXPECT_EQ(said("Senators: Lloyd Bentsen (Democrat), Phil Gramm (Republican)"), 1);
    EXPECT_EQ(said("Page Down, Page Up: page, Escape: back to map"), 1) << "the picture's help line, once";
    EXPECT_EQ(said("KESTOVAR"), 0) << "the sheet picture's heading, the same on every sheet";
}

// A script's find over the bundled facts does what the words typed into Ctrl+F and Enter do: the offers
// traced, names before facts in the sheet's order, and the first one opened at its page; none, and
// neither a move nor a bell.
struct BundledFindCase {
    const char* words;
    Names found;        // the find's line and each offer's, as traced
    const char* opened; // the goto it queues, as traced, and what that screen is said to be; empty: none
    const char* said;
};

void PrintTo(const BundledFindCase& c, std::ostream* out) {
    *out << c.words;
}

class BundledFind : public ::testing::TestWithParam<BundledFindCase> {};

TEST_P(BundledFind, TracesTheOffersAndOpensTheFirstAtItsPage) {
    if (!bundledDataBuilt()) {
        GTEST_SKIP() << "the bundled data is not built in " << KESTOVAR_DATA_BUILD_DIR;
    }
    const auto run =
        testing::runProcess(KESTOVAR_DATA_BUILD_DIR, std::string("Space find:") + GetParam().words);
    ASSERT_EQ(run.status, 3) << run.errors;
    EXPECT_EQ(testing::eventsOf(run.trace, {"find", "offer"}), GetParam().found);
    const std::string opened = GetParam().opened;
    EXPECT_EQ(testing::eventsOf(run.trace, {"goto", "bell"}), opened.empty() ? Names{} : Names{opened})
        << "no bell either way";
    if (opened.empty()) {
        EXPECT_EQ(run.said.back(), "Arrows move, Enter: facts, Escape: quit") << "still the map";
    } else {
        EXPECT_EQ(testing::countLines(run.said, GetParam().said), 1U);
    }
}

// The cardinal: the seven states whose bird it is (page 3), then Arizona's and Missouri's teams (page 6).
INSTANTIATE_TEST_SUITE_P(
    Words, BundledFind,
    ::testing::Values(
        BundledFindCase{
            "cardinal",
            {"find cardinal: 9 matches", "offer 1/9 goto IL page 3: Illinois \u2014 State Bird: Cardinal",
             "offer 2/9 goto IN page 3: Indiana \u2014 State Bird: Cardinal",
             "offer 3/9 goto KY page 3: Kentucky \u2014 State Bird: Cardinal",
             "offer 4/9 goto NC page 3: North Carolina \u2014 State Bird: Cardinal",
             "offer 5/9 goto OH page 3: Ohio \u2014 State Bird: Cardinal",
             "offer 6/9 goto VA page 3: Virginia \u2014 State Bird: Cardinal",
             "offer 7/9 goto WV page 3: West Virginia \u2014 State Bird: Cardinal",
             "offer 8/9 goto AZ page 6: Arizona \u2014 Football Teams: Phoenix Cardinals",
             // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one offer, its line too long to be one
             "offer 9/9 goto MO page 6: Missouri \u2014 Baseball Teams: St. Louis Cardinals, Kansas City "
             "Royals"},
            "goto IL page 3",
            "Illinois, page 3 of 9"},
        BundledFindCase{"bulls",
                        {"find bulls: 1 match",
                         "offer 1/1 goto IL page 6: Illinois \u2014 Basketball Teams: Chicago Bulls"},
                        "goto IL page 6",
                        "Illinois, page 6 of 9"},
        BundledFindCase{"zzzz", {"find zzzz: no state or fact matches"}, "", ""}),
    [](const auto& testCase) { return std::string(testCase.param.words); });

// A fact file of one's own is read in place of the data folder's, by the name the program always opens,
// with the folder's pictures; the folder gets no fact file of its own.
TEST(BundledData, AFactFileOfOnesOwnIsReadWithTheFoldersPictures) {
    const std::filesystem::path data = KESTOVAR_DATA_BUILD_DIR;
    if (!bundledDataBuilt()) {
        GTEST_SKIP() << "the bundled data is not built in " << data;
    }
    const testing::TempDir pictures;
    const std::vector<std::string> pictureNames = {"kestovar.000", "kestovar.001", "kestovar.002",
                                                   "kestovar.003", "kestovar.004"};
    for (const std::string& name : pictureNames) {
        std::filesystem::copy_file(data / name, pictures / name);
    }
    const testing::TempDir own;
    testing::writeBytes(own / "own.dat", testing::distinctFactFile(50));
    const std::size_t capitol = facts::indexOf(facts::Field::capitol);

    const auto run = testing::runProcess(pictures.path(), "Enter Down Right Right Enter",
                                         {"--facts", (own / "own.dat").string()});

    ASSERT_EQ(run.status, 3) << run.errors;
    const std::string ownCapitol = "State Capitol: " + testing::distinctFieldText(20, capitol, 16);
    EXPECT_EQ(std::count(run.said.begin(), run.said.end(), ownCapitol), 1) << "Texas's record of own.dat";
    EXPECT_EQ(std::count(run.trace.begin(), run.trace.end(), "load kestovar.001"), 1);
    EXPECT_EQ(testing::fileNamesIn(pictures.path()), pictureNames);
    EXPECT_EQ(testing::fileNamesIn(own.path()), std::vector<std::string>{"own.dat"});
}

} // namespace
} // namespace kestovar
