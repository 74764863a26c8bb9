#include "frontends/common/announcer.h"

#include "app/command_keys.h"
#include "facts/info_sheet.h"
#include "facts/record_layout.h"
#include "machine/services.h"
#include "map/region_places.h"
#include "map/regions.h"
#include "support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <queue>

namespace kestovar::frontends {
namespace {

using Sentences = std::vector<std::string>;

machine::Display graphicsScreen() {
    machine::Display display;
    display.setScreenMode(1);
    display.hideKeyLine();
    display.clearScreen();
    return display;
}

// --- How a row of the screen reads ---

struct RowCase {
    const char* name;
    const char* printed; // at row 5, column 3
    const char* reads;
};

void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadableRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(ReadableRow, ReadsAsAListenerNeedsIt) {
    machine::Display display = graphicsScreen();
    display.locate(5, 3);
    display.printText(GetParam().printed);
    const std::vector<std::string> rows = readableRows(machine::readScreenText(display));
    ASSERT_EQ(rows.size(), 25U);
    EXPECT_EQ(rows[4], GetParam().reads);
    EXPECT_EQ(readableLines(rows).size(), std::string(GetParam().reads).empty() ? 0U : 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReadableRow,
    ::testing::Values(
        RowCase{"label and value together", "State Capitol : Austin  ", "State Capitol: Austin"},
        RowCase{"a label padded before its colon", "State Motto   : Friendship", "State Motto: Friendship"},
        RowCase{"spaces inside a field read as one", "Univ. of Houston          33,000",
                "Univ. of Houston 33,000"},
        RowCase{"a symbol parts the words", "Arrows move \x07 Enter: facts \x07 Esc: quit",
                "Arrows move, Enter: facts, Esc: quit"},
        RowCase{"the frame of a box is left out", "\xBA  Thank You for Using  \xBA", "Thank You for Using"},
        RowCase{"a rule of underscores says nothing", "____________________", ""},
        RowCase{"the upper half reads as Unicode", "Caf\x82 \xE1 la carte", "Café ß la carte"},
        RowCase{"a blank row says nothing", "                ", ""}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

TEST(ReadableRows, TextThatRunsIntoTheLastColumnGoesOnInTheNextRow) {
    machine::Display display = graphicsScreen();
    display.locate(3, 1);
    display.printText("File not found in module KESTOVAR at address 1000:0350");
    const std::vector<std::string> rows = readableRows(machine::readScreenText(display));
    EXPECT_EQ(rows[2], "File not found in module KESTOVAR at address 1000:0350");
    EXPECT_EQ(rows[3], "");
}

TEST(ReadableRows, CellsThatShowNoCharacterPartTheWords) {
    machine::Display display = graphicsScreen();
    display.locate(23, 2);
    display.printText("  Texas  Austin");
    display.plotPoint(64, 180, 2); // through column 9, between the words
    display.runDrawString("r7");
    EXPECT_EQ(readableRows(machine::readScreenText(display))[22], "Texas, Austin");
}

TEST(SpokenText, BeginsAndEndsEachSentenceOnce) {
    EXPECT_EQ(spokenText({"KESTOVAR, version 1.0. Press any key.", "Map: California", "", "Hawaii"}),
              "KESTOVAR, version 1.0. Press any key. Map: California. Hawaii.");
    EXPECT_EQ(spokenText({"Texas", "no state that way", "(none in 1991)"}),
              "Texas. No state that way. (none in 1991).");
    EXPECT_EQ(spokenText({}), "");
}

// --- What is said from one presented screen to the next ---

TEST(Announcer, AScreenPresentedAgainUnchangedSaysNothing) {
    machine::Display display = graphicsScreen();
    meaning::ScreenMeaning meaning;
    display.locate(8, 5);
    display.printText("Date of");
    meaning.describe("Texas, page 1 of 9");
    Announcer announcer;
    EXPECT_EQ(announcer.announce(display, meaning), (Sentences{"Texas, page 1 of 9", "Date of"}));
    EXPECT_EQ(announcer.announce(display, meaning), Sentences{});
}

TEST(Announcer, ALabelGivenAgainIsSaidAgainByItsDetail) {
    machine::Display display = graphicsScreen();
    meaning::ScreenMeaning meaning;
    meaning.describe("Map: Michigan");
    Announcer announcer;
    EXPECT_EQ(announcer.announce(display, meaning), Sentences{"Map: Michigan"});
    meaning.describe("Map: Michigan"); // the other peninsula
    EXPECT_EQ(announcer.announce(display, meaning), Sentences{"Michigan"});
    meaning.describe("Texas, page 2 of 9");
    meaning.describe("Texas, page 2 of 9");
    EXPECT_EQ(announcer.announce(display, meaning), Sentences{"Texas, page 2 of 9"});
}

TEST(Announcer, ABellsMeaningIsSaidOnceBeforeTheScreen) {
    machine::Display display = graphicsScreen();
    meaning::ScreenMeaning meaning;
    meaning.describe("Map: Washington");
    Announcer announcer;
    announcer.announce(display, meaning);
    meaning.noteBell("no state that way");
    meaning.noteBell("no state that way");
    meaning.describe("Map: Oregon");
    EXPECT_EQ(announcer.announce(display, meaning), (Sentences{"no state that way", "Oregon"}));
    EXPECT_EQ(announcer.reason(), "no state that way");
    EXPECT_EQ(announcer.announce(display, meaning), Sentences{});
    EXPECT_EQ(announcer.reason(), "") << "the reason is the last announcement's only";
}

TEST(Announcer, WithoutANewDescriptionOnlyNewTextIsSaidAndScrolledTextIsNot) {
    machine::Display display = graphicsScreen();
    meaning::ScreenMeaning meaning;
    display.locate(23, 2);
    display.printLine("     Texas     ");
    meaning.describe("Map: Texas");
    Announcer announcer;
    EXPECT_EQ(announcer.announce(display, meaning), Sentences{"Map: Texas"})
        << "the name line is the label's";
    // A failure's report at the cursor, row 24, scrolls the screen up a row.
    display.lineBreak();
    display.printText("File not found in module KESTOVAR at address 1000:0350");
    EXPECT_EQ(announcer.announce(display, meaning),
              Sentences{"File not found in module KESTOVAR at address 1000:0350"});
}

TEST(Announcer, TheInsetBoxesAreSaidInTheMapsOwnWordsOnceOnArrivalNotByTheirNamesInThePicture) {
    machine::Display display = graphicsScreen();
    meaning::ScreenMeaning meaning;
    // The picture's names of the boxes, in the text rows at their middles, as the bundled map has them.
    for (const map::InsetLink& link : map::insetLinks) {
        display.locate(map::insetNameRow(link), 2);
        display.printText(link.region == 50 ? "ALASKA" : "HAWAII");
    }
    display.locate(25, 5);
    display.printText("Arrows move, Enter: facts, Esc: quit");
    const Sentences arrival = {"Map: California", "Alaska and Hawaii: boxes at the lower left",
                               "Arrows move, Enter: facts, Escape: quit"};
    meaning.describe(map::mapDescription(0));
    Announcer announcer;
    EXPECT_EQ(announcer.announce(display, meaning), arrival);
    meaning.describe(map::mapDescription(1));
    EXPECT_EQ(announcer.announce(display, meaning), Sentences{"Oregon"}) << "a move says only the state";
    // A sheet in between, then the same map picture again: its description is said whole.
    meaning.describe("California, page 1 of 9");
    announcer.announce(display, meaning);
    meaning.describe(map::mapDescription(0));
    EXPECT_EQ(announcer.announce(display, meaning),
              (Sentences{"Map: California", "Alaska and Hawaii: boxes at the lower left"}));
}

TEST(Announcer, SaysAListsItemsApartAndTheScreensAbbreviationsAsWordsButKeepsAQuietRowUnsaid) {
    machine::Display display = graphicsScreen();
    display.locate(2, 14);
    display.printText("KESTOVAR");
    display.locate(22, 3);
    display.printText("PgDn/PgUp: page");
    meaning::ScreenMeaning meaning;
    meaning::ScreenDescription sheet;
    sheet.label = "Nevada, page 1 of 9";
    sheet.fields = {{"State Area", {"110,561 sq.mi."}},
                    {"Major Industries", {"Tourism", "Gaming", "", "Hotels/casinos"}, true},
                    {"Senators", {"Harry Reid (D)", "Richard Bryan (D)"}, true},
                    {"State Motto", {"All for", "Our Country"}}};
    sheet.ways = {{"PgDn", {"page 2"}}, {"Esc", {"the map"}}};
    sheet.describedRows = meaning::rowsBit(8, 18);
    sheet.quietRows = meaning::rowsBit(2, 2);
    meaning.describe(sheet);
    Announcer announcer;
    EXPECT_EQ(announcer.announce(display, meaning),
              (Sentences{"Nevada, page 1 of 9", "State Area: 110,561 square miles",
                         "Major Industries: Tourism, Gaming, Hotels/casinos",
                         "Senators: Harry Reid (Democrat), Richard Bryan (Democrat)",
                         "State Motto: All for Our Country", "Page Down, Page Up: page"}))
        << "the quiet row's words are not said";
    EXPECT_EQ(announcer.rows()[1], "KESTOVAR") << "though they are still the screen's text";
    EXPECT_EQ(announcer.lastSaid()[1], "State Area: 110,561 square miles") << "said again as heard";
    EXPECT_EQ(whereAmI(display, meaning),
              (Sentences{"Nevada, page 1 of 9", "Page Down: page 2", "Escape: the map"}));
    EXPECT_EQ(fieldSentence(sheet.fields[0]), "State Area: 110,561 sq.mi.")
        << "a field as the screen writes it";
    EXPECT_EQ(fieldSentence(sheet.fields[1]), "Major Industries: Tourism, Gaming, Hotels/casinos");
}

// --- The words of walks through the program, as its headless runs trace them ---

std::string tokenOf(map::CommandCode code) {
    for (const app::CommandKeyRow& row : app::commandKeyTable) {
        if (row.code == code) {
            return machine::tokenForKey(row.key);
        }
    }
    return "?";
}

// The keys of a shortest walk over the map from California, and the name of each Region on the way.
struct Walk {
    std::string keys;
    Sentences names;
};

Walk walkTo(map::RegionIndex goal) {
    std::map<map::RegionIndex, std::pair<map::RegionIndex, map::CommandCode>> cameFrom;
    std::queue<map::RegionIndex> work;
    work.push(0);
    cameFrom[0] = {0, map::CommandCode::none};
    while (!work.empty()) {
        const map::RegionIndex at = work.front();
        work.pop();
        for (const app::CommandKeyRow& row : app::commandKeyTable) {
            const auto next = map::nextRegion(at, row.code);
            if (next && cameFrom.emplace(*next, std::pair{at, row.code}).second) {
                work.push(*next);
            }
        }
    }
    Walk walk;
    for (map::RegionIndex at = goal; at != 0; at = cameFrom.at(at).first) {
        walk.keys = tokenOf(cameFrom.at(at).second) + " " + walk.keys;
        walk.names.insert(walk.names.begin(), std::string(map::placeOf(at).name));
    }
    return walk;
}

std::string field(int record, facts::Field field) {
    const std::size_t index = facts::indexOf(field);
    return testing::distinctFieldText(record, index,
                                      static_cast<std::size_t>(facts::recordFields[index].width));
}

Sentences pageOneOf(const std::string& name, int record) {
    using facts::Field;
    return {name + ", page 1 of 9",
            "Date of Incorporation: " + field(record, Field::incorporation1) + " " +
                field(record, Field::incorporation2),
            "State Area: " + field(record, Field::area),
            "State Capitol: " + field(record, Field::capitol),
            "State Abbreviation: " + field(record, Field::abbreviation),
            "Population, 1990 estimate: " + field(record, Field::population)};
}

Sentences pageTwoOf(const std::string& name, int record) {
    using facts::Field;
    return {name + ", page 2 of 9", "State Counties: " + field(record, Field::counties),
            "State Nickname: " + field(record, Field::nickname1) + " " + field(record, Field::nickname2),
            "State Motto: " + field(record, Field::motto1) + " " + field(record, Field::motto2) + " " +
                field(record, Field::motto3) + " " + field(record, Field::motto4),
            "State Flower: " + field(record, Field::flower)};
}

Sentences operator+(Sentences a, const Sentences& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Stands for the fixture's data folder in an expected sentence.
constexpr std::string_view dataFolderMark = "DATA";

const Sentences insetBoxes = {"Alaska and Hawaii: boxes at the lower left"};
const Sentences start = Sentences{"KESTOVAR, version 1.0. Press any key.", "Map: California"} + insetBoxes;

struct WalkCase {
    std::string name;
    std::string keys;     // after the title's key
    Sentences afterStart; // what is said after the title and the map at California
    bool withoutSheetPicture = false;
};

void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.name << " (" << c.keys << ")";
}

std::vector<WalkCase> walkCases() {
    const Walk texas = walkTo(6);
    const Walk upperMichigan = walkTo(23);
    const Sentences closing = {"Closing screen", "Thank You for Using", "KESTOVAR", "version - 1.0"};
    return {
        {"moves say each state's name", texas.keys, texas.names},
        {"each peninsula is said by its own name", upperMichigan.keys + tokenOf(map::CommandCode::right),
         upperMichigan.names + Sentences{"Michigan"}},
        {"a bell where a direction has no neighbour",
         "Left Up Up Left",
         {"Hawaii", "no state that way", "no state that way", "Alaska"}},
        {"a key without a command is said to be no key here",
         "Tab char:x",
         {"not a key here", "not a key here"}},
        {"a sheet says its label and its lines, and paging the next page whole", texas.keys + "Enter PgDn",
         texas.names + pageOneOf("Texas", 20) + pageTwoOf("Texas", 20)},
        {"keys a sheet ignores are said to be no keys here", "Enter PgDn Enter Left",
         pageOneOf("California", 1) + pageTwoOf("California", 1) +
             Sentences{"not a key here", "not a key here"}},
        {"back on the map its label is said whole", "Enter Esc",
         pageOneOf("California", 1) + Sentences{"Map: California"} + insetBoxes},
        {"the closing screen", "Esc", closing},
        {"a failure's message, after the file it names",
         "Enter",
         {"File not found: " + std::string(dataFolderMark) + "/kestovar.001",
          "File not found in module KESTOVAR at address " +
              machine::failureAddress(machine::ErrorCode::fileNotFound),
          "Hit any key to return to system"},
         true},
    };
}

class Walks : public ::testing::TestWithParam<WalkCase> {
  protected:
    void SetUp() override {
        testing::writeFixturePictures(data.path());
        testing::writeBytes(data / "kestovar.dat", testing::distinctFactFile(50));
        if (GetParam().withoutSheetPicture) {
            std::filesystem::remove(data / "kestovar.001");
        }
    }
    testing::TempDir data;
};

TEST_P(Walks, SayWhatAListenerNeedsAndNothingTwice) {
    const WalkCase& c = GetParam();
    const auto run = testing::runProcess(data.path(), "Enter " + c.keys);
    ASSERT_GE(run.said.size(), start.size()) << run.errors;
    EXPECT_EQ(Sentences(run.said.begin(), run.said.begin() + static_cast<std::ptrdiff_t>(start.size())),
              start);
    Sentences expected = c.afterStart;
    for (std::string& sentence : expected) {
        if (const auto at = sentence.find(dataFolderMark); at != std::string::npos) {
            sentence.replace(at, dataFolderMark.size(), data.path().string());
        }
    }
    EXPECT_EQ(Sentences(run.said.begin() + static_cast<std::ptrdiff_t>(start.size()), run.said.end()),
              expected);
}

INSTANTIATE_TEST_SUITE_P(Program, Walks, ::testing::ValuesIn(walkCases()),
                         [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

// Every Region's sheet, all nine pages: 459 pages, each said under its label with every field it shows.
class EverySheet : public ::testing::TestWithParam<map::RegionIndex> {};

TEST_P(EverySheet, SaysEachPageUnderItsLabelWithEveryFieldOnIt) {
    const map::RegionIndex region = GetParam();
    testing::TempDir data;
    testing::writeFixturePictures(data.path());
    testing::writeBytes(data / "kestovar.dat", testing::distinctFactFile(50));
    std::string keys = "Enter " + walkTo(region).keys + "Enter";
    for (int page = 2; page <= facts::pageCount; ++page) {
        keys += " PgDn";
    }
    const auto run = testing::runProcess(data.path(), keys);
    ASSERT_EQ(run.status, 3) << run.errors;
    const std::string name(map::regionName(region));
    const int record = map::regionTable[static_cast<std::size_t>(region)].factRecord;
    for (int page = 1; page <= facts::pageCount; ++page) {
        const auto label = std::find(run.said.begin(), run.said.end(), facts::pageLabel(name, page));
        ASSERT_NE(label, run.said.end()) << name << ", page " << page;
        const auto end = std::find_if(label + 1, run.said.end(), [&](const std::string& sentence) {
            return sentence.rfind(name + ", page ", 0) == 0;
        });
        for (const facts::SheetLine& line : facts::sheetLines) {
            if (line.page != page || !line.field) {
                continue;
            }
            const std::string text = field(record, *line.field);
            EXPECT_TRUE(std::any_of(
                label + 1, end,
                [&](const std::string& sentence) { return sentence.find(text) != std::string::npos; }))
                << name << ", page " << page << ": " << text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, EverySheet, ::testing::Range(0, map::regionCount),
                         [](const auto& testCase) {
                             return testing::testNameOf(std::to_string(testCase.param) + " " +
                                                        std::string(map::regionName(testCase.param)));
                         });

} // namespace
} // namespace kestovar::frontends
