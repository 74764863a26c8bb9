#include "map/region_places.h"
#include "support/test_support.h"
#include "titles/region_titles.h"
#include "titles/title_alphabet.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>

namespace kestovar::titles {
namespace {

using testing::Machine;

// What each block letter sets when drawn from a start point: the columns it covers relative to the start
// point and the number of pixels.
struct GlyphExtent {
    char letter;
    int firstColumn;
    int lastColumn;
    int pixelCount;
};

// clang-format off
constexpr GlyphExtent glyphExtents[] = {
    // letter columns pixels
    {'A',  -2,   8,   91},
    {'B',   0,  10,  104},
    {'C',  -2,   7,   72},
    {'D',   0,  10,   96},
    {'E',   0,   9,   92},
    {'F',  -2,   7,   78},
    {'G',  -2,   7,   84},
    {'H',   0,  10,   82},
    {'I',   0,   2,   36},
    {'J',  -7,   0,   48},
    {'K',   0,  12,   88},
    {'L',   0,   9,   57},
    {'M',   0,  14,  119},
    {'N',   0,  10,   82},
    {'O',  -2,   8,   90},
    {'P',   0,  10,   76},
    {'R',   0,  10,   91},
    {'S',  -2,   8,   85},
    {'T',   0,  10,   60},
    {'U',   0,  10,   76},
    {'V',   0,  10,   73},
    {'W',   0,  14,  117},
    {'X',   0,  13,   96},
    {'Y',   0,  10,   64},
    {'Z',   0,   9,   84},
};

// The pixel columns each Region's whole title covers.
struct TitleColumns {
    int first;
    int last;
};

constexpr TitleColumns titleColumns[] = {
    { 98, 206}, // 0 California
    {118, 191}, // 1 Oregon
    {100, 222}, // 2 Washington
    {115, 189}, // 3 Nevada
    {109, 188}, // 4 Arizona
    { 98, 222}, // 5 New Mexico
    {121, 185}, // 6 Texas
    {132, 181}, // 7 Utah
    {103, 202}, // 8 Colorado
    {124, 178}, // 9 Idaho
    {105, 197}, // 10 Montana
    {106, 193}, // 11 Wyoming
    { 77, 232}, // 12 North Dakota
    { 77, 232}, // 13 South Dakota
    {110, 212}, // 14 Nebraska
    {116, 193}, // 15 Kansas
    {104, 210}, // 16 Oklahoma
    {106, 215}, // 17 Minnesota
    {132, 177}, // 18 Iowa
    {106, 195}, // 19 Missouri
    {104, 206}, // 20 Arkansas
    {106, 203}, // 21 Louisiana
    {106, 207}, // 22 Wisconsin
    {116, 203}, // 23 Michigan (upper peninsula)
    {111, 187}, // 24 Illinois
    {116, 188}, // 25 Indiana
    {106, 209}, // 26 Kentucky
    { 99, 212}, // 27 Mississippi
    {108, 199}, // 28 Alabama
    {113, 190}, // 29 Georgia
    {121, 199}, // 30 Florida
    { 67, 235}, // 31 South Carolina
    { 67, 235}, // 32 North Carolina
    {105, 215}, // 33 Tennessee
    {137, 178}, // 34 Ohio
    { 90, 228}, // 35 West Virginia
    {120, 196}, // 36 Virginia
    { 93, 236}, // 37 Pennsylvania
    {100, 204}, // 38 Maryland
    {100, 202}, // 39 New York
    { 98, 222}, // 40 New Jersey
    {110, 201}, // 41 Vermont
    { 80, 248}, // 42 New Hampshire
    { 80, 248}, // 43 Massachusetts
    { 93, 221}, // 44 Connecticut
    { 88, 230}, // 45 Rhode Island
    {125, 182}, // 46 Maine
    {110, 212}, // 47 Delaware
    {116, 203}, // 48 Michigan (lower peninsula)
    {120, 183}, // 49 Hawaii
    {112, 190}, // 50 Alaska
};
// clang-format on

static_assert(std::size(glyphExtents) == titleAlphabet.size());
static_assert(std::size(titleColumns) == map::regionCount);

const GlyphExtent& extentOfGlyph(char letter) {
    for (const GlyphExtent& extent : glyphExtents) {
        if (extent.letter == letter) {
            return extent;
        }
    }
    throw std::out_of_range(std::string("no glyph ") + letter);
}

void blankGraphicsScreen(Machine& machine) {
    machine.services->setScreenMode(1);
    machine.services->hideKeyLine();
    machine.services->clearScreen();
}

struct Extent {
    int pixels = 0;
    int left = 1000;
    int right = -1000;
    int top = 1000;
    int bottom = -1000;
};

Extent extentOf(const machine::Display& display, int colour) {
    Extent e;
    for (const auto& [x, y] : testing::pixelsWithColour(display, colour)) {
        ++e.pixels;
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
    }
    return e;
}

TEST(TitleAlphabet, EveryGlyphSetsItsPixelsWithinItsCell) {
    for (const TitleGlyph& glyph : titleAlphabet) {
        for (int colour : {1, 2}) {
            Machine machine;
            blankGraphicsScreen(machine);
            machine.services->plotPoint(100, 30, colour);
            drawTitleGlyph(*machine.services, glyph.letter);
            const Extent e = extentOf(machine.display(), colour);
            const GlyphExtent& expected = extentOfGlyph(glyph.letter);
            EXPECT_EQ(e.pixels, expected.pixelCount) << glyph.letter;
            EXPECT_EQ(e.left - 100, expected.firstColumn) << glyph.letter;
            EXPECT_EQ(e.right - 100, expected.lastColumn) << glyph.letter;
            EXPECT_EQ(e.top, 30) << glyph.letter;
            EXPECT_EQ(e.bottom, 30 + glyphRows - 1) << glyph.letter;
            for (int other : {1, 2, 3}) {
                if (other != colour) {
                    EXPECT_EQ(testing::pixelsWithColour(machine.display(), other).size(), 0U) << glyph.letter;
                }
            }
        }
    }
}

TEST(TitleAlphabet, DrawingTwiceChangesNothingAndHolesKeepThePicture) {
    for (const TitleGlyph& glyph : titleAlphabet) {
        Machine machine;
        blankGraphicsScreen(machine);
        for (int y = 20; y < 50; ++y) {
            for (int x = 80; x < 130; ++x) {
                machine.display().setPixel(x, y, 2);
            }
        }
        machine.services->plotPoint(100, 30, 1);
        drawTitleGlyph(*machine.services, glyph.letter);
        const auto once = machine.display().memory();
        machine.services->plotPoint(100, 30, 1);
        drawTitleGlyph(*machine.services, glyph.letter);
        EXPECT_EQ(machine.display().memory(), once) << glyph.letter;
        const auto left = testing::pixelsWithColour(machine.display(), 2).size();
        EXPECT_EQ(left, 50U * 30U - static_cast<std::size_t>(extentOfGlyph(glyph.letter).pixelCount))
            << glyph.letter;
    }
}

TEST(TitleAlphabet, HasTwentyFiveLettersWithoutQ) {
    EXPECT_FALSE(findTitleGlyph('Q'));
    for (char c = 'A'; c <= 'Z'; ++c) {
        EXPECT_EQ(findTitleGlyph(c).has_value(), c != 'Q') << c;
    }
}

TEST(RegionTitles, EachTitleCoversItsColumnsOnRowsThirtyToFortyOne) {
    for (map::RegionIndex r = 0; r < map::regionCount; ++r) {
        Machine machine;
        blankGraphicsScreen(machine);
        drawRegionTitle(*machine.services, r);
        const Extent e = extentOf(machine.display(), titleColour);
        const RegionTitle& title = regionTitleTable[static_cast<std::size_t>(r)];
        EXPECT_EQ(e.left, titleColumns[r].first) << r;
        EXPECT_EQ(e.right, titleColumns[r].last) << r;
        EXPECT_EQ(e.top, titleRow) << r;
        EXPECT_EQ(e.bottom, titleRow + glyphRows - 1) << r;
        EXPECT_EQ(testing::pixelsWithColour(machine.display(), 3).size(), 0U) << r;
        EXPECT_EQ(machine.display().drawingColour(), titleColour);
        int sum = 0;
        for (char letter : title.letters) {
            sum += extentOfGlyph(letter).pixelCount;
        }
        EXPECT_LE(e.pixels, sum) << r;
        // The words it is told as stand over all of it, and no more than a letter's reach beyond.
        const meaning::PicturedWords words = titleWords(r, map::placeOf(r).sheetName);
        EXPECT_LE(words.x, e.left) << r;
        EXPECT_GE(words.x + words.width - 1, e.right) << r;
        EXPECT_GE(words.x, e.left - letterReachLeft) << r;
        EXPECT_LE(words.x + words.width - 1, e.right + letterReachRight) << r;
        EXPECT_EQ(words.y, e.top) << r;
        EXPECT_EQ(words.y + words.height - 1, e.bottom) << r;
    }
}

TEST(RegionTitles, AreToldAsTheirSheetsNamesInCapitals) {
    EXPECT_EQ(titleWords(6, "Texas").text, "TEXAS");
    EXPECT_EQ(titleWords(39, "New York").text, "NEW YORK");
}

TEST(RegionTitles, SpellTheirStates) {
    const char* expected[map::regionCount] = {
        "CALIFORNIA",   "OREGON",        "WASHINGTON",    "NEVADA",      "ARIZONA",   "NEWMEXICO",
        "TEXAS",        "UTAH",          "COLORADO",      "IDAHO",       "MONTANA",   "WYOMING",
        "NORTHDAKOTA",  "SOUTHDAKOTA",   "NEBRASKA",      "KANSAS",      "OKLAHOMA",  "MINNESOTA",
        "IOWA",         "MISSOURI",      "ARKANSAS",      "LOUISIANA",   "WISCONSIN", "MICHIGAN",
        "ILLINOIS",     "INDIANA",       "KENTUCKY",      "MISSISSIPPI", "ALABAMA",   "GEORGIA",
        "FLORIDA",      "SOUTHCAROLINA", "NORTHCAROLINA", "TENNESSEE",   "OHIO",      "WESTVIRGINIA",
        "VIRGINIA",     "PENNSYLVANIA",  "MARYLAND",      "NEWYORK",     "NEWJERSEY", "VERMONT",
        "NEWHAMPSHIRE", "MASSACHUSETTS", "CONNECTICUT",   "RHODEISLAND", "MAINE",     "DELAWARE",
        "MICHIGAN",     "HAWAII",        "ALASKA"};
    for (map::RegionIndex r = 0; r < map::regionCount; ++r) {
        EXPECT_EQ(regionTitleTable[static_cast<std::size_t>(r)].letters, expected[r]) << r;
    }
}

TEST(RegionTitles, TheTwoMichigansDrawTheSameTitle) {
    Machine upper;
    Machine lower;
    blankGraphicsScreen(upper);
    blankGraphicsScreen(lower);
    drawRegionTitle(*upper.services, 23);
    drawRegionTitle(*lower.services, 48);
    EXPECT_EQ(upper.display().memory(), lower.display().memory());
}

TEST(RegionTitles, MendedTitlesKeepTwoBlankColumnsBetweenLetters) {
    for (map::RegionIndex r : {33, 37}) {
        const RegionTitle& title = regionTitleTable[static_cast<std::size_t>(r)];
        for (std::size_t i = 1; i < title.letters.size(); ++i) {
            const int previousRight = title.x[i - 1] + extentOfGlyph(title.letters[i - 1]).lastColumn;
            const int nextLeft = title.x[i] + extentOfGlyph(title.letters[i]).firstColumn;
            EXPECT_EQ(nextLeft - previousRight - 1, 2) << r << " letter " << i;
        }
    }
}

} // namespace
} // namespace kestovar::titles
