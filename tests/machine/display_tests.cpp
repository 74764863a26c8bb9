#include "machine/display.h"
#include "machine/failure.h"
#include "machine/font.h"
#include "support/machine_support.h"

#include <functional>
#include <gtest/gtest.h>

namespace kestovar::machine {
namespace {

using testing::graphicsTextRow;
using testing::pixelsWithColour;

Display graphicsScreen() {
    Display display;
    display.setScreenMode(1);
    display.hideKeyLine();
    display.clearScreen();
    display.setColors(0, 7);
    return display;
}

void expectIllegalFunctionCall(const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), ErrorCode::illegalFunctionCall);
        EXPECT_STREQ(failure.what(), "Illegal function call");
    }
}

TEST(DisplayMemory, Mode1PixelsUseTheInterleavedLayoutLeftmostPixelInTheTopBits) {
    Display display = graphicsScreen();
    display.setPixel(0, 0, 3);
    display.setPixel(5, 1, 2);
    display.setPixel(319, 199, 1);
    EXPECT_EQ(display.memory()[0], 0xC0);
    EXPECT_EQ(display.memory()[0x2000 + 1], 0x20);            // x 5 is the second pixel of byte 1
    EXPECT_EQ(display.memory()[0x2000 + 80 * 99 + 79], 0x01); // the last pixel of the last odd row
}

TEST(DisplayMemory, ModeChangesClearAndResetTheCursor) {
    Display display = graphicsScreen();
    display.plotPoint(10, 10, 2);
    display.locate(5, 5);
    display.setScreenMode(1);
    EXPECT_TRUE(pixelsWithColour(display, 2).empty());
    EXPECT_EQ(display.cursorRow(), 1);
    EXPECT_EQ(display.cursorColumn(), 1);
    EXPECT_EQ(display.drawingColour(), 3);
}

TEST(DisplayMemory, TextModeTakesTheColumnCountOfTheModeBefore) {
    Display display;
    display.setScreenMode(2);
    display.setScreenMode(0);
    EXPECT_EQ(display.columns(), 80);
    display.setScreenMode(1);
    display.setScreenMode(0);
    EXPECT_EQ(display.columns(), 40);
    EXPECT_EQ(display.cellCharacter(1, 1), ' ');
    EXPECT_EQ(display.cellAttribute(1, 1), 0x07);
}

TEST(DisplayMemory, HiddenKeyLineLeavesRow25Blank) {
    Display shown;
    shown.setScreenMode(1);
    EXPECT_NE(graphicsTextRow(shown, 25, 1, 40), std::string(40, ' '));
    Display hidden = graphicsScreen();
    EXPECT_EQ(graphicsTextRow(hidden, 25, 1, 40), std::string(40, ' '));
}

TEST(PlotPoint, ColoursAboveThreeActAsThreeAndStayTheDrawingColour) {
    Display display = graphicsScreen();
    display.plotPoint(4, 4, 9);
    EXPECT_EQ(display.pixel(4, 4), 3);
    EXPECT_EQ(display.drawingColour(), 3);
    display.plotPoint(6, 4, 1);
    display.runDrawString("r2");
    EXPECT_EQ(display.pixel(8, 4), 1);
    display.clearScreen();
    EXPECT_EQ(display.drawingColour(), 3);
}

TEST(PlotPoint, OffScreenPointsMoveThePenButSetNothing) {
    Display display = graphicsScreen();
    display.plotPoint(-3, 10, 2);
    EXPECT_TRUE(pixelsWithColour(display, 2).empty());
    display.runDrawString("r5");
    // From x -3 to x 2: only the on-screen part is drawn.
    EXPECT_EQ(pixelsWithColour(display, 2), (std::vector<std::pair<int, int>>{{0, 10}, {1, 10}, {2, 10}}));
}

TEST(PlotPoint, IsIllegalInTextMode) {
    Display display;
    display.setScreenMode(0);
    expectIllegalFunctionCall([&] { display.plotPoint(1, 1, 1); });
    expectIllegalFunctionCall([&] { display.runDrawString("r1"); });
}

struct LocateCase {
    int mode;
    int row;
    int column;
    bool legal;
};

void PrintTo(const LocateCase& c, std::ostream* out) {
    *out << c.mode << " columns, row " << c.row << ", column " << c.column;
}

class Locate : public ::testing::TestWithParam<LocateCase> {};

TEST_P(Locate, AcceptsOnlyCellsOfTheGrid) {
    const LocateCase c = GetParam();
    Display display;
    display.setScreenMode(c.mode == 80 ? 2 : 1);
    if (c.mode == 80) {
        display.setScreenMode(0);
    }
    if (c.legal) {
        display.locate(c.row, c.column);
        EXPECT_EQ(display.cursorRow(), c.row);
        EXPECT_EQ(display.cursorColumn(), c.column);
    } else {
        expectIllegalFunctionCall([&] { display.locate(c.row, c.column); });
    }
}

INSTANTIATE_TEST_SUITE_P(Grid, Locate,
                         ::testing::Values(LocateCase{40, 1, 1, true}, LocateCase{40, 25, 40, true},
                                           LocateCase{40, 0, 1, false}, LocateCase{40, 26, 1, false},
                                           LocateCase{40, 1, 0, false}, LocateCase{40, 1, 41, false},
                                           LocateCase{80, 25, 80, true}, LocateCase{80, 1, 81, false},
                                           LocateCase{80, -1, 5, false}),
                         [](const auto& testCase) {
                             const LocateCase& c = testCase.param;
                             return "Width" + std::to_string(c.mode) + "Row" +
                                    testing::testNameOf(std::to_string(c.row)) + "Column" +
                                    std::to_string(c.column);
                         });

TEST(PrintText, ReplacesWholeCellsInGraphicsModeWhateverTheColours) {
    Display display = graphicsScreen();
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 320; ++x) {
            display.setPixel(x, y, 2);
        }
    }
    display.locate(1, 2);
    display.printText("Hi");
    EXPECT_EQ(graphicsTextRow(display, 1, 2, 2), "Hi");
    EXPECT_EQ(display.cursorRow(), 1);
    EXPECT_EQ(display.cursorColumn(), 4);
    // Inside the two cells only colours 3 and 0 remain; the cells around keep the picture.
    for (int y = 0; y < 8; ++y) {
        for (int x = 8; x < 24; ++x) {
            EXPECT_NE(display.pixel(x, y), 2) << x << "," << y;
        }
        EXPECT_EQ(display.pixel(7, y), 2);
        EXPECT_EQ(display.pixel(24, y), 2);
    }
    EXPECT_EQ(display.pixel(8, 8), 2);
}

TEST(PrintText, ControlBytesAreGlyphsThatNeverMoveTheCursorElsewhere) {
    Display display = graphicsScreen();
    display.locate(3, 10);
    const std::string controls = {'\x07', '\x08', '\x09', '\x0A', '\x0D', '\x00', '\x1B'};
    display.printText(controls);
    EXPECT_EQ(display.cursorRow(), 3);
    EXPECT_EQ(display.cursorColumn(), 10 + static_cast<int>(controls.size()));
    // Code 13 shows the glyph of the font at 13 (a note in code page 437).
    Display reference = graphicsScreen();
    reference.locate(3, 14);
    reference.printText("\x0D");
    for (int y = 16; y < 24; ++y) {
        for (int x = 13 * 8; x < 14 * 8; ++x) {
            EXPECT_EQ(display.pixel(x, y), reference.pixel(x, y));
        }
    }
}

TEST(PrintLine, MovesToTheNextRowAndScrollsRowsOneToTwentyFourFromRow24) {
    Display display = graphicsScreen();
    display.locate(1, 1);
    display.printText("top");
    display.locate(25, 1);
    display.printText("bottom");
    display.locate(24, 1);
    display.printLine("last");
    EXPECT_EQ(display.cursorRow(), 24);
    EXPECT_EQ(display.cursorColumn(), 1);
    EXPECT_EQ(graphicsTextRow(display, 23, 1, 4), "last");
    EXPECT_EQ(graphicsTextRow(display, 24, 1, 4), "    ");
    EXPECT_EQ(graphicsTextRow(display, 1, 1, 3), "   ") << "row 1 scrolled away";
    EXPECT_EQ(graphicsTextRow(display, 25, 1, 6), "bottom") << "row 25 does not scroll";
}

TEST(PrintLine, ATextRowEndingAtTheLastColumnDoesNotSkipARow) {
    Display display = graphicsScreen();
    display.locate(5, 31);
    display.printLine("0123456789");
    EXPECT_EQ(display.cursorRow(), 6);
    EXPECT_EQ(display.cursorColumn(), 1);
}

TEST(TextMode, CharactersAndAttributesGoToMemoryPairs) {
    Display display;
    display.setScreenMode(2);
    display.setScreenMode(0);
    display.setColors(2, 4);
    display.locate(11, 35);
    display.printText("K");
    EXPECT_EQ(display.memory()[(10 * 80 + 34) * 2], 'K');
    EXPECT_EQ(display.memory()[(10 * 80 + 34) * 2 + 1], 0x42);
}

TEST(SetColors, RejectsValuesOutsideTheirRange) {
    Display display = graphicsScreen();
    expectIllegalFunctionCall([&] { display.setColors(16, 1); });
    expectIllegalFunctionCall([&] { display.setColors(-1, 1); });
    display.setColors(1, 0);
    EXPECT_EQ(display.background(), 1);
    EXPECT_EQ(display.palette(), 0);
}

} // namespace
} // namespace kestovar::machine
