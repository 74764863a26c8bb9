#include "facts/fact_file.h"
#include "facts/info_sheet.h"
#include "map/region_table.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <map>

namespace kestovar::facts {
namespace {

using testing::frameTextRow;
using testing::graphicsTextRow;
using testing::Machine;
using testing::readPngFrame;
using testing::runProcess;
using testing::TempDir;

constexpr std::uint32_t grey = 0xAAAAAA;

// What rows 8 to 18, columns 5 to 36 must read on a page of a record of distinct field texts, drawn over
// a black area.
std::map<int, std::string> expectedPage(int page, int record) {
    std::map<int, std::string> rows;
    for (int row = infoAreaTop; row <= infoAreaBottom; ++row) {
        rows[row] = std::string(infoAreaWidth, ' ');
    }
    for (const SheetLine& line : sheetLines) {
        if (line.page != page) {
            continue;
        }
        std::string text(line.label);
        if (line.field) {
            text += testing::distinctFieldText(record, indexOf(*line.field),
                                               static_cast<std::size_t>(specOf(*line.field).width));
        } else {
            text += line.heading;
        }
        rows[line.row].replace(static_cast<std::size_t>(line.column - infoAreaLeft), text.size(), text);
    }
    return rows;
}

void expectPage(const frontends::Frame& frame, int page, int record, const std::string& where) {
    ASSERT_EQ(frame.width, 320) << where;
    for (const auto& [row, text] : expectedPage(page, record)) {
        EXPECT_EQ(frameTextRow(frame, row, infoAreaLeft, infoAreaWidth, grey), text)
            << where << ", page " << page << ", row " << row;
    }
}

TEST(SheetLayout, EveryFieldIsShownOnceInsideTheTextArea) {
    std::map<std::size_t, int> shown;
    for (const SheetLine& line : sheetLines) {
        const std::size_t width =
            line.field ? static_cast<std::size_t>(specOf(*line.field).width) : line.heading.size();
        EXPECT_GE(line.row, infoAreaTop);
        EXPECT_LE(line.row, infoAreaBottom);
        EXPECT_GE(line.column, infoAreaLeft);
        EXPECT_LE(line.column + static_cast<int>(line.label.size() + width) - 1,
                  infoAreaLeft + infoAreaWidth - 1)
            << line.row << "," << line.column;
        if (line.field) {
            ++shown[indexOf(*line.field)];
        }
    }
    EXPECT_EQ(shown.size(), recordFields.size());
    for (const auto& [field, times] : shown) {
        EXPECT_EQ(times, 1) << recordFields[field].name;
    }
}

class InfoSheetRun : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::writeFixturePictures(data.path());
        testing::writeBytes(data / "kestovar.dat", testing::distinctFactFile(50));
    }
    std::string shot(const std::string& name) { return "shot:" + (shots / name).string() + " "; }
    TempDir data;
    TempDir shots;
};

TEST_F(InfoSheetRun, EachOfTheNinePagesOfTexasCellByCell) {
    std::string keys = "Enter Down Right Right Enter ";
    for (int page = 1; page <= pageCount; ++page) {
        keys += shot("page" + std::to_string(page) + ".png") + "PgDn ";
    }
    keys += shot("again1.png");
    const auto run = runProcess(data.path(), keys);
    ASSERT_EQ(run.status, 3) << run.errors;
    for (int page = 1; page <= pageCount; ++page) {
        expectPage(readPngFrame(shots / ("page" + std::to_string(page) + ".png")), page, 20, "Texas");
    }
    expectPage(readPngFrame(shots / "again1.png"), 1, 20, "page 1 after nine PgDn");
    EXPECT_EQ(testing::countLines(run.trace, "load kestovar.001"), 1U) << "paging reads no picture";
}

TEST_F(InfoSheetRun, PgUpFromPageOneIsPageNine) {
    const auto run = runProcess(data.path(), "Enter Enter PgUp");
    expectPage(run.screenshot, 9, 1, "California");
}

TEST_F(InfoSheetRun, OtherKeysAreSwallowedWithoutABell) {
    const auto run = runProcess(data.path(), "Enter Enter PgDn " + shot("before.png") +
                                                 "Enter Up Down Left Right Home End char:a char:7 F1 Tab");
    EXPECT_EQ(testing::countLines(run.trace, "bell"), 0U);
    EXPECT_EQ(run.screenshot.pixels, readPngFrame(shots / "before.png").pixels);
}

TEST_F(InfoSheetRun, EscReturnsToTheSameRegionOnItsOwnPicture) {
    struct Case {
        const char* keys;
        map::RegionIndex region;
        const char* info;
        const char* back;
    };
    const Case cases[] = {
        {"Down Right Right", 6, "load kestovar.001", "load kestovar.000"},
        {"Left", 49, "load kestovar.002", "load kestovar.004"},
        {"Left Left", 50, "load kestovar.002", "load kestovar.004"},
    };
    for (const Case& c : cases) {
        const auto run = runProcess(data.path(), std::string("Enter ") + c.keys + " Enter Esc");
        ASSERT_GE(run.trace.size(), 4U);
        const auto& t = run.trace;
        EXPECT_EQ(t[t.size() - 5], "key Enter") << c.keys;
        EXPECT_EQ(t[t.size() - 4], c.info) << c.keys;
        EXPECT_EQ(t[t.size() - 3], "key Esc") << c.keys;
        EXPECT_EQ(t[t.size() - 2], c.back) << c.keys;
        const auto& row = map::regionTable[static_cast<std::size_t>(c.region)];
        EXPECT_EQ(frameTextRow(run.screenshot, 23, 2, 15, grey), std::string(row.nameLine)) << c.keys;
        EXPECT_EQ(run.screenshot.at(row.markerX, row.markerY), 0xAA00AAU) << c.keys;
    }
}

TEST_F(InfoSheetRun, BothMichigansShowRecordElevenAndComeBackToThemselves) {
    // California, Nevada, Utah, Colorado, Wyoming, South Dakota, Minnesota, Wisconsin; Up from Wisconsin is
    // the upper peninsula, Right from that the lower.
    const std::string toWisconsin = "Right Right Right Up Right Right Right ";
    const auto upperRun = runProcess(data.path(), "Enter " + toWisconsin + "Up " + shot("map.png") +
                                                      "Enter " + shot("sheet.png") + "Esc");
    const auto map = readPngFrame(shots / "map.png");
    EXPECT_EQ(frameTextRow(map, 23, 2, 15, grey), "    Michigan   ");
    EXPECT_EQ(map.at(198, 37), 0xAA00AAU) << "the upper peninsula is highlighted";
    expectPage(readPngFrame(shots / "sheet.png"), 1, 11, "upper peninsula");
    EXPECT_EQ(upperRun.screenshot.at(198, 37), 0xAA00AAU) << "the upper peninsula again after Esc";
    EXPECT_NE(upperRun.screenshot.at(217, 56), 0xAA00AAU);

    const auto lowerRun =
        runProcess(data.path(), "Enter " + toWisconsin + "Up Right Enter " + shot("lower.png") + "Esc");
    expectPage(readPngFrame(shots / "lower.png"), 1, 11, "lower peninsula");
    EXPECT_EQ(lowerRun.screenshot.at(217, 56), 0xAA00AAU) << "the lower peninsula again after Esc";
    EXPECT_NE(lowerRun.screenshot.at(198, 37), 0xAA00AAU);
}

// The pointer on a sheet and the keys it stands for.
struct SheetPointerCase {
    const char* pointer;
    const char* keys;
};

void PrintTo(const SheetPointerCase& c, std::ostream* out) {
    *out << c.pointer;
}

class SheetPointer : public InfoSheetRun, public ::testing::WithParamInterface<SheetPointerCase> {};

TEST_P(SheetPointer, ActsAsTheKeysItStandsFor) {
    const SheetPointerCase& c = GetParam();
    const auto pointed = runProcess(data.path(), std::string("Enter Down Right Right Enter ") + c.pointer);
    const auto keyed = runProcess(data.path(), std::string("Enter Down Right Right Enter ") + c.keys);
    ASSERT_EQ(pointed.status, 3) << pointed.errors;
    EXPECT_EQ(pointed.screenshot.pixels, keyed.screenshot.pixels);
    EXPECT_EQ(testing::countLines(pointed.trace, "bell"), 0U);
    EXPECT_EQ(testing::countLines(pointed.trace, "load kestovar.001"), 1U) << "paging reads no picture";
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, SheetPointer,
    ::testing::Values(SheetPointerCase{"wheel:down", "PgDn"}, SheetPointerCase{"wheel:up", "PgUp"},
                      SheetPointerCase{"click:160,100", "PgDn"},
                      SheetPointerCase{"click:0,0 click:319,199 wheel:up", "PgDn PgDn PgUp"},
                      SheetPointerCase{"rclick:160,100", "Esc"},
                      SheetPointerCase{"wheel:down wheel:down rclick:3,3 Right", "PgDn PgDn Esc Right"}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.pointer); });

TEST(InfoSheet, ThreeQueuedPgDnShowPagesTwoThreeAndFourInTurn) {
    TempDir data;
    testing::writeBytes(data / "kestovar.dat", testing::distinctFactFile(50));
    Machine machine(data.path());
    auto& s = *machine.services;
    s.setScreenMode(1);
    s.hideKeyLine();
    openRegionFactFile(s);
    machine.type("PgDn PgDn PgDn Esc");
    runInfoSheet(s, machine.meaning, 20);
    EXPECT_TRUE(machine.keyboard().empty());
    const frontends::Frame frame = frontends::renderFrame(machine.display());
    expectPage(frame, 4, 20, "after three PgDn");
}

TEST(InfoSheet, PageOneIsDrawnOverThePictureAndLaterPagesOverACleanArea) {
    TempDir data;
    testing::writeBytes(data / "kestovar.dat", testing::distinctFactFile(50));
    Machine machine(data.path());
    auto& s = *machine.services;
    s.setScreenMode(1);
    s.hideKeyLine();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            machine.display().setPixel(x, y, 1);
        }
    }
    openRegionFactFile(s);
    machine.type("Esc");
    runInfoSheet(s, machine.meaning, 5);
    // Row 11 is not written by page 1: it still shows the picture; row 9's label does.
    EXPECT_EQ(machine.display().pixel(8 * 4 + 3, 8 * 10 + 3), 1);
    EXPECT_EQ(graphicsTextRow(machine.display(), 9, 5, 16), "Incorporation : ");
    machine.type("PgDn PgUp Esc");
    runInfoSheet(s, machine.meaning, 5);
    EXPECT_EQ(graphicsTextRow(machine.display(), 11, 5, 32), std::string(32, ' ')) << "cleared, then page 1";
    EXPECT_EQ(machine.display().pixel(8 * 37 + 3, 8 * 10 + 3), 1) << "column 37 is outside the area";
}

TEST(InfoSheet, ARecordNumberBelowOneReturnsAtOnce) {
    Machine machine;
    machine.services->setScreenMode(1);
    machine.type("PgDn");
    const auto before = machine.display().memory();
    runInfoSheet(*machine.services, machine.meaning, 0);
    runInfoSheet(*machine.services, machine.meaning, -5);
    EXPECT_EQ(machine.display().memory(), before);
    EXPECT_EQ(machine.keyboard().size(), 1U) << "no key is read";
}

TEST(InfoSheet, WithNoFactFileEverySheetShowsItsLabels) {
    TempDir data;
    testing::writeFixturePictures(data.path());
    TempDir shots;
    const auto run =
        runProcess(data.path(), "Enter Enter PgDn PgDn PgDn PgDn shot:" + (shots / "p5.png").string());
    EXPECT_TRUE(std::filesystem::exists(data / "kestovar.dat"));
    EXPECT_EQ(std::filesystem::file_size(data / "kestovar.dat"), 0U);
    const auto frame = readPngFrame(shots / "p5.png");
    EXPECT_EQ(frameTextRow(frame, 8, 5, 11, grey), "Governor : ");
    EXPECT_EQ(frameTextRow(frame, 15, 5, 11, grey), "General    ");
    EXPECT_EQ(frameTextRow(frame, 8, 16, 21, grey), std::string(21, ' ')) << "zero bytes show as blanks";
}

} // namespace
} // namespace kestovar::facts

namespace kestovar::facts {
namespace {

// The record texts a page's fields are read from: each field's given text, blanks for the rest.
std::function<std::string_view(Field)> recordOf(const std::map<Field, std::string>& texts) {
    return [texts](Field field) -> std::string_view {
        static const std::string blanks(32, ' ');
        const auto found = texts.find(field);
        return found == texts.end()
                   ? std::string_view(blanks).substr(0, static_cast<std::size_t>(specOf(field).width))
                   : std::string_view(found->second);
    };
}

using Fields = std::vector<meaning::DescribedField>;

} // namespace
} // namespace kestovar::facts

namespace kestovar::meaning {
void PrintTo(const DescribedField& field, std::ostream* out) {
    *out << '"' << field.label << "\" [";
    for (const std::string& part : field.parts) {
        *out << '"' << part << "\" ";
    }
    *out << (field.listed ? "] listed" : "]");
}
} // namespace kestovar::meaning

namespace kestovar::facts {
namespace {

TEST(PageFields, ALabelOrAValueOverTwoRowsIsOne) {
    const auto record = recordOf({
        {Field::governor1, "Neil Goldschmidt    "},
        {Field::governor2, "(Democrat)   "},
        {Field::attorneyGeneral1, "Dave Frohnmayer      "},
        {Field::attorneyGeneral2, "(Republican) "},
    });
    EXPECT_EQ(pageFields(5, record), (Fields{{"Governor", {"Neil Goldschmidt", "(Democrat)"}},
                                             {"Senators", {"", ""}, true},
                                             {"Attorney General", {"Dave Frohnmayer", "(Republican)"}},
                                             {"Lieut. Governor", {"", ""}}}));
}

TEST(PageFields, AHeadingAboveALabelIsPartOfIt) {
    const auto record =
        recordOf({{Field::incorporation1, "Dec. 29, 1845   "}, {Field::incorporation2, "28th state  "}});
    const Fields fields = pageFields(1, record);
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields.front(),
              (meaning::DescribedField{"Date of Incorporation", {"Dec. 29, 1845", "28th state"}}));
    EXPECT_EQ(pageFields(4, record).front().label, "Major Industries");
    EXPECT_EQ(pageFields(6, record)[0].label, "Football Teams");
    EXPECT_EQ(pageFields(6, record)[0].parts.size(), 3U);
}

TEST(PageFields, TheRowsOfIndustriesSenatorsAndTeamsAreTheItemsOfAList) {
    const auto record = recordOf({
        {Field::industry1, "Tourism        "},
        {Field::industry2, "Gaming         "},
        {Field::industry3, "Hotels/casinos "},
        {Field::senator1, "Harry Reid (D)       "},
        {Field::senator2, "Richard Bryan (D)    "},
        {Field::footballTeam1, "Dallas Cowboys      "},
        {Field::footballTeam2, "Houston Oilers      "},
        {Field::baseballTeam1, "Texas Rangers       "},
        {Field::basketballTeam3, "San Antonio Spurs   "},
        {Field::motto1, "Friendship      "},
        {Field::song1, "Texas, Our Texas"},
    });
    const meaning::DescribedField industries = pageFields(4, record).front();
    EXPECT_EQ(industries,
              (meaning::DescribedField{"Major Industries",
                                       {"Tourism", "Gaming", "Hotels/casinos", "", "", "", "", "", "", ""},
                                       true}));
    EXPECT_EQ(meaning::fieldValue(industries), "Tourism, Gaming, Hotels/casinos");
    EXPECT_EQ(pageFields(5, record)[1],
              (meaning::DescribedField{"Senators", {"Harry Reid (D)", "Richard Bryan (D)"}, true}));
    const Fields teams = pageFields(6, record);
    ASSERT_EQ(teams.size(), 3U);
    EXPECT_EQ(meaning::fieldValue(teams[0]), "Dallas Cowboys, Houston Oilers");
    EXPECT_EQ(meaning::fieldValue(teams[1]), "Texas Rangers");
    EXPECT_EQ(meaning::fieldValue(teams[2]), "San Antonio Spurs") << "an item on the last row only";
    for (const Fields& page : {pageFields(1, record), pageFields(2, record), pageFields(3, record)}) {
        for (const meaning::DescribedField& field : page) {
            EXPECT_FALSE(field.listed) << field.label << ": a value over rows is one text";
        }
    }
}

TEST(PageFields, LinesOfTheirOwnAreFieldsOfTheirOwnAndAnIndentedLineGoesOnFromTheOneAbove) {
    const auto record = recordOf({
        {Field::university1, "Univ. of Texas, Austin    50,000"},
        {Field::university2, "Texas A&M Univ.           41,000"},
        {Field::extraLine1, "Largest city: Houston,          "},
        {Field::extraLine2, "  1,630,553 in 1990             "},
        {Field::extraLine3, "Highest point: Guadalupe Peak,  "},
    });
    EXPECT_EQ(pageFields(7, record), (Fields{{"Major Universities (with enrollments)", {}},
                                             {"", {"Univ. of Texas, Austin    50,000"}},
                                             {"", {"Texas A&M Univ.           41,000"}}}))
        << "the two headings over each other are one; blank lines say nothing";
    EXPECT_EQ(pageFields(8, record), (Fields{{"", {"Largest city: Houston,", "1,630,553 in 1990"}},
                                             {"", {"Highest point: Guadalupe Peak,"}}}));
    EXPECT_EQ(pageFields(9, record), (Fields{{"Major Points of Interest", {}}}));
}

} // namespace
} // namespace kestovar::facts
