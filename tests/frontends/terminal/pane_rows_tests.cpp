#include "frontends/terminal/painters.h"
#include "screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestovar::frontends::terminal {
namespace {

// The help and the answers cover the pane as its own rows, at whatever size the pane has, and nothing
// is written below it.
TEST(PaneRowsPainter, DrawsTheRowsOnThePaneCutToItsWidth) {
    const std::unique_ptr<Painter> painter = makePaneRowsPainter();
    Canvas canvas;
    canvas.size = TerminalSize{20, 3, 8, 16, true};
    Content content;
    content.covering = {" KESTOVAR: the keys", " F1: show the keys and more", " Any key closes.",
                        " past the pane"};
    painter->paint(content, canvas);

    testing::ScreenModel screen(20, 3);
    ASSERT_TRUE(screen.feed(canvas.out)) << screen.error();
    EXPECT_EQ(screen.rowText(1), " KESTOVAR: the keys");
    EXPECT_EQ(screen.rowText(2), " F1: show the keys a");
    EXPECT_EQ(screen.rowText(3), " Any key closes.");
    EXPECT_FALSE(painter->pixelUnder(canvas.shownPlacement(), canvas.size, 1, 1));

    canvas.out.clear();
    painter->paint(content, canvas);
    EXPECT_TRUE(canvas.out.empty()) << "the same rows again send nothing";
}

struct WrapCase {
    const char* text;
    int width;
    std::vector<std::string> lines;
};

// A pane too small for the screen says so within its width, whole words to a line where they fit.
TEST(WrapToWidth, BreaksBetweenWordsAndWithinAWordLongerThanALine) {
    const WrapCase cases[] = {
        {"Pane too small: needs 40x25 cells", 30, {"Pane too small: needs 40x25", "cells"}},
        {"Pane too small: needs 40x25 cells", 40, {"Pane too small: needs 40x25 cells"}},
        {"Pane too small: needs 40x25 cells", 6, {"Pane", "too", "small:", "needs", "40x25", "cells"}},
        {"abcdefgh ij", 3, {"abc", "def", "gh", "ij"}},
        {"Texas \u2014 page 1 of 9 \u2014 F1: keys", 19, {"Texas \u2014 page 1 of 9", "\u2014 F1: keys"}},
        {"", 10, {}},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(wrapToWidth(c.text, c.width), c.lines) << c.text << " in " << c.width;
    }
}

TEST(WordsPainter, WrapsItsNoticeWithinTheNarrowPane) {
    const std::unique_ptr<Painter> painter = makeWordsPainter();
    Canvas canvas;
    canvas.size = TerminalSize{30, 12, 8, 16, true};
    Content content;
    content.characters.columns = 40;
    content.characters.rows = 25;
    content.characters.cells.assign(40 * 25, ' ');
    painter->paint(content, canvas);
    testing::ScreenModel screen(30, 12);
    ASSERT_TRUE(screen.feed(canvas.out)) << screen.error();
    EXPECT_EQ(screen.rowText(1), "Pane too small: needs 40x25");
    EXPECT_EQ(screen.rowText(2), "cells");
    EXPECT_TRUE(screen.at(2, 1).reverse) << "the notice stands out from the words";
    EXPECT_FALSE(screen.at(3, 1).reverse);
}

} // namespace
} // namespace kestovar::frontends::terminal
