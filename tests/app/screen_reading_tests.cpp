// What a person who cannot see the screen is given of each of the program's screens: the text read back
// from display memory, and the labels the program describes its drawn screens with.
#include "app/closing_screen.h"
#include "app/driver.h"
#include "facts/fact_file.h"
#include "facts/info_sheet.h"
#include "machine/screen_text.h"
#include "map/region_places.h"
#include "map/region_table.h"
#include "map/regions.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace kestovar {
namespace {

using testing::Machine;
using testing::TempDir;

constexpr map::RegionIndex texas = 6;

// Cells of a row of the screen text, '~' where a cell shows no character.
std::string cellsOf(const machine::Display& display, int row, int first, int count) {
    const machine::ScreenText text = machine::readScreenText(display);
    std::string out;
    for (int column = first; column < first + count; ++column) {
        const std::uint8_t c = text.at(row, column);
        out += c == machine::noCharacter ? '~' : static_cast<char>(c);
    }
    return out;
}

class OnTheMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::writeFixturePictures(data.path());
        testing::writeBytes(data / "kestovar.dat", testing::distinctFactFile(50));
        machine = std::make_unique<Machine>(data.path());
        services().setScreenMode(1);
        services().hideKeyLine();
        services().clearScreen();
        services().setColors(0, 7);
    }
    machine::Services& services() { return *machine->services; }
    machine::Display& display() { return machine->display(); }
    meaning::ScreenMeaning& meaning() { return machine->meaning; }
    TempDir data;
    std::unique_ptr<Machine> machine;
};

TEST_F(OnTheMachine, TheMapReadsItsNameLineAndIsDescribedAsTheMapAtThatRegion) {
    services().loadPicture(map::mainMap);
    map::highlightRegion(services(), meaning(), texas);
    EXPECT_EQ(cellsOf(display(), 23, 2, 15), "     Texas     ");
    EXPECT_EQ(meaning().label(), "Map: Texas");
    // The fixture's map is grey all over: its cells read as full blocks, never as letters.
    EXPECT_EQ(cellsOf(display(), 1, 1, 3), "\xDB\xDB\xDB");
}

TEST_F(OnTheMachine, AMarkerDrawnOverPrintedTextLeavesThoseCellsUnread) {
    // Texas's cross spans pixel columns 135 to 143 on pixel row 140 (text row 18, columns 17 and 18), and
    // its stem pixel column 139 from row 136 to 144.
    services().locate(18, 14);
    services().printText("Austin ");
    map::highlightRegion(services(), meaning(), texas);
    EXPECT_EQ(cellsOf(display(), 18, 14, 7), "Aus~~n ");
    EXPECT_EQ(cellsOf(display(), 19, 18, 1), "~") << "the stem's foot reaches row 19";
    map::unhighlightRegion(services(), texas);
    EXPECT_EQ(cellsOf(display(), 18, 14, 7), "Aus~~n ") << "a grey cross is drawing too";
}

TEST_F(OnTheMachine, ASheetPageReadsLabelAndFieldOnTheirRowAndIsDescribedByNameAndNumber) {
    machine->type("PgDn Esc");
    facts::openRegionFactFile(services());
    services().loadPicture(map::mainInfo);
    facts::runInfoSheet(services(), meaning(), 20, {"Texas", texas, "TX"});
    const std::string counties = testing::distinctFieldText(20, facts::indexOf(facts::Field::counties), 3);
    const std::string flower = testing::distinctFieldText(20, facts::indexOf(facts::Field::flower), 16);
    EXPECT_EQ(cellsOf(display(), 8, 5, 19), "State Counties: " + counties);
    EXPECT_EQ(cellsOf(display(), 18, 5, 32), "State Flower  : " + flower);
    EXPECT_EQ(cellsOf(display(), 9, 5, 32), std::string(32, ' '));
    EXPECT_EQ(meaning().label(), "Texas, page 2 of 9");
    EXPECT_EQ(meaning().descriptions(), 2U) << "page 1, then page 2";
    EXPECT_EQ(meaning().description().place, texas);
    EXPECT_EQ(meaning().description().placeCode, "TX");
    EXPECT_EQ(meaning().description().page, 2);
}

// Where each screen of a run stands, as its description carries it for a reader that must not parse the
// label: the upper peninsula's sheet is labelled "Michigan" like the lower one's, yet is its own place.
struct WhereCase {
    const char* keys;
    int place;
    const char* code;
    int page;
};

class ScreenPlace : public OnTheMachine, public ::testing::WithParamInterface<WhereCase> {};

TEST_P(ScreenPlace, IsCarriedAsDataBesideTheLabel) {
    const WhereCase& c = GetParam();
    machine = std::make_unique<Machine>(data.path(), c.keys);
    EXPECT_THROW(app::programMain(services(), meaning()), machine::RunEnded);
    const meaning::ScreenDescription& description = meaning().description();
    EXPECT_EQ(description.place, c.place) << description.label;
    EXPECT_EQ(description.placeCode, c.code) << description.label;
    EXPECT_EQ(description.page, c.page) << description.label;
}

INSTANTIATE_TEST_SUITE_P(Runs, ScreenPlace,
                         ::testing::Values(WhereCase{"", -1, "", 0},       // the title
                                           WhereCase{"Space", 0, "CA", 0}, // the map at California
                                           WhereCase{"Space Enter PgDn Esc", 0, "CA", 0},
                                           WhereCase{"Space goto:TX/2", texas, "TX", 2},
                                           WhereCase{"Space goto:TX/2 PgDn Esc", texas, "TX", 0},
                                           WhereCase{"Space goto:Michigan_(upper_peninsula)/3", 23, "", 3},
                                           WhereCase{"Space goto:MI/9", 48, "MI", 9}),
                         [](const auto& testCase) { return testing::testNameOf(testCase.param.keys); });

TEST(PageLabel, NamesTheSheetAndThePageOfNine) {
    EXPECT_EQ(facts::pageLabel("Texas", 2), "Texas, page 2 of 9");
    EXPECT_EQ(facts::pageLabel("New Hampshire", 9), "New Hampshire, page 9 of 9");
    EXPECT_EQ(facts::pageLabel({}, 1), "Page 1 of 9");
}

TEST(RegionName, IsTheNameLineWithoutItsSpaces) {
    EXPECT_EQ(map::regionName(0), "California");
    EXPECT_EQ(map::regionName(39), "New York");
    EXPECT_EQ(map::regionName(23), map::regionName(48)) << "the two peninsulas share Michigan's name";
    for (map::RegionIndex r = 0; r < map::regionCount; ++r) {
        const std::string_view name = map::regionName(r);
        ASSERT_FALSE(name.empty()) << r;
        EXPECT_NE(name.front(), ' ');
        EXPECT_NE(name.back(), ' ');
    }
}

TEST(ClosingScreen, ReadsAsItsBoxOfTextAndIsDescribed) {
    Machine machine;
    EXPECT_THROW(app::showClosingScreen(*machine.services, machine.meaning), machine::RunEnded);
    const machine::ScreenText text = machine::readScreenText(machine.display());
    ASSERT_EQ(text.columns, 80);
    EXPECT_EQ(cellsOf(machine.display(), 9, 22, 33), "\xBA      Thank You for Using      \xBA");
    EXPECT_EQ(cellsOf(machine.display(), 11, 35, 8), "KESTOVAR");
    EXPECT_EQ(cellsOf(machine.display(), 12, 33, 13), "version - 1.0");
    EXPECT_EQ(text.at(7, 22), 0xC9);
    EXPECT_EQ(text.at(15, 54), 0xBC);
    EXPECT_EQ(machine.meaning.label(), "Closing screen");
}

// The labels and bell meanings of a whole run, as the headless front end traces what it would say.
TEST(Descriptions, TheTitleTheMapAndTheBellWhereADirectionHasNoNeighbour) {
    TempDir data;
    testing::writeFixturePictures(data.path());
    // Left from California is Hawaii, on the inset, which has no neighbour above it; Tab has no command.
    const auto run = testing::runProcess(data.path(), "Enter Left Up Tab");
    ASSERT_EQ(run.status, 3) << run.errors;
    EXPECT_EQ(run.said, (std::vector<std::string>{"KESTOVAR, version 1.0. Press any key.", "Map: California",
                                                  "Alaska and Hawaii: boxes at the lower left", "Hawaii",
                                                  "no state that way", "not a key here"}));
    EXPECT_EQ(testing::countLines(run.trace, "bell"), 2U) << "Tab rings the bell too";
}

} // namespace
} // namespace kestovar

namespace kestovar::map {
namespace {

TEST(MapDescription, NamesTheStateAndWhereEachDirectionLeadsClockwiseFromUp) {
    const meaning::ScreenDescription texas = mapDescription(6);
    EXPECT_EQ(texas.label, "Map: Texas");
    std::vector<std::string> ways;
    for (const meaning::DescribedField& way : texas.ways) {
        ways.push_back(way.label + ": " + meaning::fieldValue(way));
    }
    EXPECT_EQ(ways, (std::vector<std::string>{"Up: Oklahoma", "Up and right: Arkansas", "Right: Louisiana",
                                              "Down and right: none", "Down: none", "Down and left: none",
                                              "Left: New Mexico", "Up and left: New Mexico"}));
    EXPECT_TRUE(meaning::isDescribedRow(texas, 23)) << "the name line is the label's";
    ASSERT_EQ(texas.fields.size(), 1U);
    EXPECT_EQ(texas.fields.front().label + ": " + meaning::fieldValue(texas.fields.front()),
              "Alaska and Hawaii: boxes at the lower left");
    for (const InsetLink& link : insetLinks) {
        EXPECT_TRUE(meaning::isDescribedRow(texas, insetNameRow(link))) << "the box's name is the field's";
        EXPECT_FALSE(meaning::isDescribedRow(mapDescription(link.region), insetNameRow(link)))
            << "the inset has no boxes";
        EXPECT_TRUE(mapDescription(link.region).fields.empty());
    }
    EXPECT_EQ(texas.place, 6);
    EXPECT_EQ(texas.placeCode, "TX");
    EXPECT_EQ(texas.page, 0) << "the map is no sheet";
    EXPECT_EQ(mapDescription(33).label, "Map: Tennessee") << "the state's name, not the name line's spelling";
    EXPECT_EQ(mapDescription(23).label, "Map: Michigan (upper peninsula)");
}

TEST(Places, AreTheRegionsInTheirOrderEachFoundByItsCodeAndName) {
    const std::vector<meaning::Place> places = placeList();
    ASSERT_EQ(places.size(), static_cast<std::size_t>(regionCount));
    for (RegionIndex region = 0; region < regionCount; ++region) {
        const RegionPlace& place = placeOf(region);
        EXPECT_EQ(meaning::findPlace(places, place.name), region) << place.name;
        if (!place.postalCode.empty()) {
            EXPECT_EQ(meaning::findPlace(places, place.postalCode), region) << place.name;
        }
        // The map's description names the place by its number in this list.
        const meaning::ScreenDescription map = mapDescription(region);
        ASSERT_EQ(map.place, region);
        EXPECT_EQ(map.placeCode, places[static_cast<std::size_t>(region)].code);
    }
}

struct OffTheStatesCase {
    const char* name;
    RegionIndex from;
    int x;
    int y;
    std::optional<RegionIndex> leads;
};

void PrintTo(const OffTheStatesCase& c, std::ostream* out) {
    *out << c.name;
}

class PressOffTheStates : public ::testing::TestWithParam<OffTheStatesCase> {};

TEST_P(PressOffTheStates, LeadsToTheInsetAndBack) {
    EXPECT_EQ(regionOffTheStates(GetParam().from, GetParam().x, GetParam().y), GetParam().leads);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, PressOffTheStates,
    ::testing::Values(
        OffTheStatesCase{"Alaskas box", 0, insetLinks[0].x0, insetLinks[0].y1, 50},
        OffTheStatesCase{"Hawaiis box", 6, insetLinks[1].x1, insetLinks[1].y0, 49},
        OffTheStatesCase{"beside the boxes", 0, insetLinks[1].x1 + 1, insetLinks[1].y0, std::nullopt},
        OffTheStatesCase{"above the boxes", 0, insetLinks[0].x0, insetLinks[0].y0 - 1, std::nullopt},
        OffTheStatesCase{"the inset from Hawaii", 49, 150, 150, 0},
        OffTheStatesCase{"the inset from Alaska, through Hawaii", 50, 5, 5, 0}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

} // namespace
} // namespace kestovar::map
