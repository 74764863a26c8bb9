#include "frontends/terminal/text_screen.h"

#include "app/closing_screen.h"
#include "frontends/common/frame.h"
#include "frontends/headless/headless_front_end.h"
#include "frontends/terminal/screen_model.h"
#include "machine/services.h"

#include <gtest/gtest.h>

namespace kestovar::frontends::terminal {
namespace {

using testing::ScreenModel;

TextScreen closingScreen() {
    headless::HeadlessFrontEnd frontEnd;
    machine::Services services(frontEnd, {});
    meaning::ScreenMeaning meaning;
    services.hideKeyLine(); // as the program does at its start
    try {
        app::showClosingScreen(services, meaning);
    } catch (const machine::RunEnded&) {
    }
    return textScreenOf(services.display());
}

std::string repeated(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += text;
    }
    return out;
}

const std::string boxTop = std::string(21, ' ') + "╔" + repeated("═", 31) + "╗";
const std::string boxSide = std::string(21, ' ') + "║" + std::string(31, ' ') + "║";
const std::string boxBottom = std::string(21, ' ') + "╚" + repeated("═", 31) + "╝";

// In a pane wider than the screen, the box stands in its middle, as it did while the program ran.
TEST(TextAsOutput, LeavesTheClosingBoxAsTextInTheMiddleWithTheCursorAtRow22) {
    const std::string margin(10, ' ');
    const TextScreen screen = closingScreen();
    ASSERT_EQ(screen.cursorRow, 22);
    ScreenModel terminal(100, 30);
    ASSERT_TRUE(terminal.feed(encodeTextAsOutput(screen, 100, ColourDepth::trueColour))) << terminal.error();

    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(terminal.rowText(row), "") << "row " << row;
    }
    EXPECT_EQ(terminal.rowText(7), margin + boxTop);
    EXPECT_EQ(terminal.rowText(8), margin + boxSide);
    EXPECT_EQ(terminal.rowText(9), margin + std::string(21, ' ') + "║      Thank You for Using      ║");
    EXPECT_EQ(terminal.rowText(11), margin + std::string(21, ' ') + "║            KESTOVAR           ║");
    EXPECT_EQ(terminal.rowText(12), margin + std::string(21, ' ') + "║          version - 1.0        ║");
    EXPECT_EQ(terminal.rowText(15), margin + boxBottom);
    for (int row = 16; row <= 30; ++row) {
        EXPECT_EQ(terminal.rowText(row), "") << "row " << row;
    }
    EXPECT_EQ(terminal.cursorRow(), 22);
    EXPECT_EQ(terminal.cursorColumn(), 1);
}

TEST(TextAsOutput, PaintsTheBoxInItsColoursAndLeavesPlainCellsToTheTerminal) {
    ScreenModel terminal(80, 25);
    ASSERT_TRUE(terminal.feed(encodeTextAsOutput(closingScreen(), 80, ColourDepth::trueColour)));
    const auto& frame = terminal.at(7, 22);
    EXPECT_EQ(frame.ink, cgaColours[7]);
    EXPECT_EQ(frame.paper, cgaColours[4]);
    EXPECT_EQ(terminal.at(10, 30).paper, cgaColours[4]) << "the inside of the box is red too";
    EXPECT_EQ(terminal.at(11, 35).ink, cgaColours[2]);
    EXPECT_EQ(terminal.at(11, 35).character, U'K');
    EXPECT_FALSE(terminal.at(7, 21).ink.has_value()) << "plain light grey on black is the terminal's own";
    EXPECT_FALSE(terminal.at(7, 21).paper.has_value());
    EXPECT_FALSE(terminal.at(7, 55).written) << "plain blanks at the end of a row are not written";
}

TEST(TextAsOutput, CutsRowsToTheTerminalWidth) {
    ScreenModel terminal(40, 25);
    ASSERT_TRUE(terminal.feed(encodeTextAsOutput(closingScreen(), 40, ColourDepth::trueColour)));
    EXPECT_EQ(terminal.rowText(7), std::string(21, ' ') + "╔" + repeated("═", 18));
}

TEST(TextAsOutput, WritesRowsBelowTheCursorAndGoesBackUpToIt) {
    machine::Display display;
    display.setScreenMode(0);
    display.locate(20, 1);
    display.printText("below");
    display.locate(5, 3);
    const TextScreen screen = textScreenOf(display);
    ScreenModel terminal(80, 25);
    ASSERT_TRUE(terminal.feed(encodeTextAsOutput(screen, 80, ColourDepth::trueColour)));
    EXPECT_EQ(terminal.rowText(20), "below");
    EXPECT_EQ(terminal.cursorRow(), 5);
    EXPECT_EQ(terminal.cursorColumn(), 3);
}

TEST(TextScreenEncoding, DrawsTheWholeScreenWhereItIsPlacedThenOnlyWhatChanged) {
    const TextScreen before = closingScreen();
    ScreenModel terminal(90, 30);
    ASSERT_TRUE(terminal.feed(encodeTextScreen(before, nullptr, 3, 6, 80, 25, ColourDepth::trueColour)));
    EXPECT_EQ(terminal.written(), 80 * 25);
    EXPECT_EQ(terminal.rowText(3 + 6), std::string(5 + 21, ' ') + "╔" + repeated("═", 31) + "╗");
    EXPECT_EQ(terminal.at(3, 6).paper, cgaColours[0]) << "the alternate screen shows the adapter's black";

    TextScreen after = before;
    after.cells[static_cast<std::size_t>(10 * 80 + 40)] = TextCell{'X', 0x1E};
    const std::string diff = encodeTextScreen(after, &before, 3, 6, 80, 25, ColourDepth::trueColour);
    ScreenModel fresh(90, 30);
    ASSERT_TRUE(fresh.feed(diff));
    EXPECT_EQ(fresh.written(), 1);
    EXPECT_EQ(fresh.at(3 + 10, 6 + 40).character, U'X');
    EXPECT_EQ(fresh.at(3 + 10, 6 + 40).ink, cgaColours[14]);
    EXPECT_EQ(fresh.at(3 + 10, 6 + 40).paper, cgaColours[1]);
}

} // namespace
} // namespace kestovar::frontends::terminal
