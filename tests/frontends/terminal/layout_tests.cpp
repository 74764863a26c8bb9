#include "frontends/terminal/damage.h"
#include "frontends/terminal/layout.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace kestovar::frontends::terminal {
namespace {

TerminalSize cells(int columns, int rows, int cellWidth = 8, int cellHeight = 16) {
    return TerminalSize{columns, rows, cellWidth, cellHeight, true};
}

struct BlockCase {
    const char* name;
    TerminalSize size;
    int row;
    int column;
    int columns;
    int rows;
    int nameRow;
    bool legible;
};

class BlockLayout : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockLayout, PlacesTheScreen) {
    const BlockCase& c = GetParam();
    const Placement p = blockPlacement(c.size);
    EXPECT_EQ(p.columns, c.columns);
    EXPECT_EQ(p.rows, c.rows);
    EXPECT_EQ(p.row, c.row);
    EXPECT_EQ(p.column, c.column);
    EXPECT_EQ(p.nameRow, c.nameRow);
    EXPECT_EQ(p.legible, c.legible);
    EXPECT_LE(p.column - 1 + p.columns, c.size.columns);
    EXPECT_LE(p.row - 1 + p.rows, c.size.rows);
}

// clang-format off
const BlockCase blockCases[] = {
    // name                          terminal               row col columns rows name legible
    {"80x24: a row for the name",    cells(80, 24),           1, 10,  61,  23,  24, true},
    {"120x40",                       cells(120, 40),          1,  9, 104,  39,  40, true},
    {"200x60",                       cells(200, 60),          1, 22, 157,  59,  60, true},
    {"tall: by width, name below",   cells(80, 50),          10,  1,  80,  30,  40, true},
    {"cells of 10x20 as of 8x16",    cells(80, 24, 10, 20),   1, 10,  61,  23,  24, true},
    {"square cells: too narrow",     cells(80, 24, 10, 10),   1, 26,  30,  23,  24, false},
    {"tiny: no row for the name",    cells(2, 1),             1,  1,   2,   1,   0, false},
};
// clang-format on

void PrintTo(const BlockCase& c, std::ostream* out) {
    *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(Terminals, BlockLayout, ::testing::ValuesIn(blockCases),
                         [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

// Every pane from 80x24 up, in cells of common shapes: the picture is 4:3 in the terminal's pixels to a
// cell, and within a tenth of the largest 4:3 area the pane has.
TEST(BlockLayout, FillsTheLargest4To3AreaOfEveryPane) {
    for (const auto& [cellWidth, cellHeight] :
         {std::pair{8, 16}, std::pair{9, 18}, std::pair{7, 15}, std::pair{10, 22}, std::pair{12, 24}}) {
        for (int columns = 80; columns <= 320; columns += 7) {
            for (int rows = 24; rows <= 110; rows += 5) {
                const TerminalSize size = cells(columns, rows, cellWidth, cellHeight);
                const Placement p = blockPlacement(size);
                const double width = static_cast<double>(p.columns) * cellWidth;
                const double height = static_cast<double>(p.rows) * cellHeight;
                const double largestHeight = std::min(static_cast<double>(rows) * cellHeight,
                                                      static_cast<double>(columns) * cellWidth * 3 / 4);
                const double largest = largestHeight * largestHeight * 4 / 3;
                const std::string where = std::to_string(columns) + "x" + std::to_string(rows) + " of " +
                                          std::to_string(cellWidth) + "x" + std::to_string(cellHeight);
                EXPECT_GE(width * height, 0.9 * largest) << where;
                EXPECT_LE(width * height, largest) << where;
                EXPECT_NEAR(width / height, 4.0 / 3.0, static_cast<double>(cellWidth + cellHeight) / height)
                    << where;
                EXPECT_TRUE(p.legible) << where;
                EXPECT_GT(p.nameRow, p.row + p.rows - 1) << where;
                EXPECT_LE(p.nameRow, rows) << where;
            }
        }
    }
}

TEST(ImageLayout, FitsTheLargest4To3PictureAndKeepsTheLastRowFree) {
    const Placement p = imagePlacement(cells(80, 24, 10, 20), 320, true);
    EXPECT_EQ(p.pixelHeight, 23 * 20);
    EXPECT_EQ(p.pixelWidth, 23 * 20 * 4 / 3);
    EXPECT_EQ(p.rows, 23);
    EXPECT_EQ(p.columns, (p.pixelWidth + 9) / 10);
    EXPECT_EQ(p.column, (80 - p.columns) / 2 + 1);
    EXPECT_FALSE(p.reduced);
}

TEST(ImageLayout, IsLimitedByWidthOnANarrowTerminal) {
    const Placement p = imagePlacement(cells(40, 50, 8, 16), 320, false);
    EXPECT_EQ(p.pixelWidth, 320);
    EXPECT_EQ(p.pixelHeight, 240);
    EXPECT_EQ(p.columns, 40);
    EXPECT_EQ(p.rows, 15);
    EXPECT_EQ(p.row, (50 - 15) / 2 + 1);
    EXPECT_FALSE(p.reduced) << "320 pixels across show 320 pixels";
}

// xterm shows no sixel picture larger than its graphics area (1000x1000 unless set otherwise), however
// large its window: a larger one leaves the screen blank.
TEST(ImageLayout, KeepsWithinTheLargestPictureTheTerminalShows) {
    const TerminalSize window = cells(169, 55, 9, 18); // 1521x990 pixels
    const Placement square = imagePlacement(window, 320, true, PictureLimit{1000, 1000});
    EXPECT_EQ(square.pixelWidth, 1000);
    EXPECT_EQ(square.pixelHeight, 750);
    EXPECT_EQ(square.columns, 112); // 1000 pixels in 9-pixel cells
    const Placement low = imagePlacement(window, 320, true, PictureLimit{1000, 600});
    EXPECT_EQ(low.pixelWidth, 800);
    EXPECT_EQ(low.pixelHeight, 600);
    const Placement unlimited = imagePlacement(window, 320, true);
    EXPECT_EQ(unlimited.pixelHeight, 54 * 18);
}

TEST(ImageLayout, SaysWhichTerminalShowsAReducedPictureSharp) {
    const Placement p = imagePlacement(cells(20, 10, 8, 16), 320, true);
    EXPECT_TRUE(p.reduced);
    EXPECT_EQ(p.pixelWidth, 160);
    EXPECT_EQ(p.sharpColumns, 40);
    EXPECT_EQ(p.sharpRows, 16); // 240 pixels in 16-pixel rows, and the free row
    const Placement wide = imagePlacement(cells(20, 10, 8, 16), 640, true);
    EXPECT_EQ(wide.sharpColumns, 80);
}

TEST(TextLayout, CentresTheTextAndCutsItOnASmallTerminal) {
    const Placement big = textPlacement(cells(100, 30), 80, 25);
    EXPECT_EQ(big.row, 3);
    EXPECT_EQ(big.column, 11);
    EXPECT_FALSE(big.reduced);
    const Placement small = textPlacement(cells(60, 20), 80, 25);
    EXPECT_EQ(small.columns, 60);
    EXPECT_EQ(small.rows, 20);
    EXPECT_TRUE(small.reduced);
    EXPECT_EQ(small.sharpColumns, 80);
}

// Whether a pane can show the screen so that its text reads, for each way of drawing it.
struct LegibleCase {
    const char* name;
    Placement placement;
    bool legible;
    int needsColumns;
    int needsRows;
};

void PrintTo(const LegibleCase& c, std::ostream* out) {
    *out << c.name;
}

class Legibility : public ::testing::TestWithParam<LegibleCase> {};

TEST_P(Legibility, NeedsSharpBlocksOrAPixelForEachPixelAcross) {
    EXPECT_EQ(GetParam().placement.legible, GetParam().legible);
    EXPECT_EQ(GetParam().placement.legibleColumns, GetParam().needsColumns);
    EXPECT_EQ(GetParam().placement.legibleRows, GetParam().needsRows);
}

INSTANTIATE_TEST_SUITE_P(
    Panes, Legibility,
    ::testing::Values(
        LegibleCase{"blocks in the smallest pane", blockPlacement(cells(54, 21)), true, 54, 21},
        LegibleCase{"blocks one column short", blockPlacement(cells(53, 21)), false, 54, 21},
        LegibleCase{"blocks one row short", blockPlacement(cells(80, 20)), false, 54, 21},
        LegibleCase{"blocks in a 40x12 pane", blockPlacement(cells(40, 12)), false, 54, 21},
        LegibleCase{"blocks in wide cells", blockPlacement(cells(60, 21, 12, 16)), false, 40, 24},
        LegibleCase{"pixels one to one", imagePlacement(cells(40, 16, 8, 16), 320, true), true, 40, 16},
        LegibleCase{"pixels halved", imagePlacement(cells(20, 10, 8, 16), 320, true), false, 40, 16},
        LegibleCase{"80 column pixels need only 320", imagePlacement(cells(40, 15, 8, 16), 640, false), true,
                    40, 15},
        LegibleCase{"text whole", textPlacement(cells(80, 25), 80, 25), true, 80, 25},
        LegibleCase{"text cut", textPlacement(cells(80, 24), 80, 25), false, 80, 25}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

TEST(SmallPaneNotice, SaysWhatSizeIsNeeded) {
    const TerminalSize pane = cells(40, 12);
    EXPECT_EQ(smallPaneNotice(blockPlacement(pane)), "Pane too small: needs 54x21 cells");
    const TerminalSize text = cells(70, 20);
    EXPECT_EQ(smallPaneNotice(textPlacement(text, 80, 25)), "Pane too small: needs 80x25 cells");
}

using testing::setPixel;
using testing::solidFrame;

// A cell of the terminal, where the mouse was pressed, and the screen pixel it shows.
struct CellCase {
    const char* name;
    Placement placement;
    Coverage coverage;
    TerminalSize size;
    int screenWidth;
    int screenHeight;
    int row;
    int column;
    std::optional<ScreenPixel> pixel;
};

void PrintTo(const CellCase& c, std::ostream* out) {
    *out << c.name;
}

class CellToPixel : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellToPixel, FindsTheScreenPixelUnderTheMiddleOfTheCell) {
    const CellCase& c = GetParam();
    EXPECT_EQ(
        screenPixelUnder(c.placement, c.coverage, c.size, c.screenWidth, c.screenHeight, c.row, c.column),
        c.pixel);
}

const Placement blocks = blockPlacement(cells(80, 24));                   // 61x23 cells from (1, 10)
const Placement wideBlocks = blockPlacement(cells(120, 40));              // 104x39 cells from (1, 9)
const Placement sixel = imagePlacement(cells(80, 24, 10, 20), 320, true); // 613x460 pixels from (1, 10)
const Placement text = textPlacement(cells(100, 30), 80, 25);             // 80x25 cells from (3, 11)
const Placement cutText = textPlacement(cells(60, 20), 80, 25);           // 60x20 cells from (1, 1)

// clang-format off
const CellCase cellCases[] = {
    // name                                   placement      coverage              terminal          screen    row col  pixel
    {"blocks first cell",                     blocks,        Coverage::stretched,  cells(80, 24),   320, 200,   1,  10, ScreenPixel{2, 4}},
    {"blocks last cell",                      blocks,        Coverage::stretched,  cells(80, 24),   320, 200,  23,  70, ScreenPixel{317, 195}},
    {"blocks left of the picture",            blocks,        Coverage::stretched,  cells(80, 24),   320, 200,  10,   9, std::nullopt},
    {"blocks on the name's row",              blocks,        Coverage::stretched,  cells(80, 24),   320, 200,  24,  30, std::nullopt},
    {"blocks right of the picture",           blocks,        Coverage::stretched,  cells(80, 24),   320, 200,  10,  71, std::nullopt},
    {"wide blocks first cell",                wideBlocks,    Coverage::stretched,  cells(120, 40),  320, 200,   1,   9, ScreenPixel{1, 2}},
    {"wide blocks last cell",                 wideBlocks,    Coverage::stretched,  cells(120, 40),  320, 200,  39, 112, ScreenPixel{318, 197}},
    {"kitty over 80-column text",             blocks,        Coverage::stretched,  cells(80, 24),   640, 200,   1,  70, ScreenPixel{634, 4}},
    {"sixel first cell",                      sixel,         Coverage::pixels,     cells(80, 24, 10, 20), 320, 200, 1, 10, ScreenPixel{2, 4}},
    {"sixel last whole cell",                 sixel,         Coverage::pixels,     cells(80, 24, 10, 20), 320, 200, 23, 70, ScreenPixel{315, 195}},
    {"sixel cell past the picture's pixels",  sixel,         Coverage::pixels,     cells(80, 24, 10, 20), 320, 200, 23, 71, std::nullopt},
    {"text first cell",                       text,          Coverage::characters, cells(100, 30),  640, 200,   3,  11, ScreenPixel{4, 4}},
    {"text last cell",                        text,          Coverage::characters, cells(100, 30),  640, 200,  27,  90, ScreenPixel{636, 196}},
    {"text below the screen",                 text,          Coverage::characters, cells(100, 30),  640, 200,  28,  11, std::nullopt},
    {"cut text shows its first cells",        cutText,       Coverage::characters, cells(60, 20),   640, 200,  20,  60, ScreenPixel{476, 156}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Placements, CellToPixel, ::testing::ValuesIn(cellCases),
                         [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

TEST(ChangedRects, FindsNothingInEqualFrames) {
    EXPECT_TRUE(changedRects(solidFrame(32, 24, 1), solidFrame(32, 24, 1), 8, 8).empty());
}

TEST(ChangedRects, KeepsDistantChangesApart) {
    const Frame before = solidFrame(32, 24, 0);
    Frame after = before;
    setPixel(after, 5, 5, 9);
    setPixel(after, 20, 18, 9);
    EXPECT_EQ(changedRects(before, after, 8, 8), (std::vector<PixelRect>{{0, 0, 8, 8}, {16, 16, 8, 8}}));
}

TEST(ChangedRects, JoinsChangesOfNeighbouringTileRows) {
    const Frame before = solidFrame(32, 24, 0);
    Frame after = before;
    setPixel(after, 5, 5, 9);
    setPixel(after, 12, 12, 9);
    EXPECT_EQ(changedRects(before, after, 8, 8), (std::vector<PixelRect>{{0, 0, 16, 16}}));
}

TEST(ChangedRects, CutsTilesAtTheFrameEdge) {
    const Frame before = solidFrame(30, 20, 0);
    Frame after = before;
    setPixel(after, 29, 19, 9);
    EXPECT_EQ(changedRects(before, after, 8, 8), (std::vector<PixelRect>{{24, 16, 6, 4}}));
}

} // namespace
} // namespace kestovar::frontends::terminal
