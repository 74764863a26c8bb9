#include "machine/display.h"
#include "machine/draw_string.h"
#include "machine/failure.h"
#include "support/machine_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace kestovar::machine {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Display screenWithPen(int x, int y, int colour) {
    Display display;
    display.setScreenMode(1);
    display.hideKeyLine();
    display.clearScreen();
    display.plotPoint(x, y, colour);
    display.setPixel(x, y, 0); // only the strokes are looked at
    return display;
}

Pixels drawn(const Display& display, int colour) {
    const auto list = testing::pixelsWithColour(display, colour);
    return {list.begin(), list.end()};
}

struct StrokeCase {
    const char* drawString;
    Pixels expected;
    std::pair<int, int> penAfter;
};

void PrintTo(const StrokeCase& c, std::ostream* out) {
    *out << '"' << c.drawString << '"';
}

class Strokes : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(Strokes, SetEveryPixelOfTheLineWithBothEnds) {
    const StrokeCase& c = GetParam();
    Display display = screenWithPen(100, 100, 2);
    display.runDrawString(c.drawString);
    EXPECT_EQ(drawn(display, 2), c.expected);
    EXPECT_EQ(display.penX(), c.penAfter.first);
    EXPECT_EQ(display.penY(), c.penAfter.second);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, Strokes,
    ::testing::Values(
        StrokeCase{"r2", {{100, 100}, {101, 100}, {102, 100}}, {102, 100}},
        StrokeCase{"L2", {{100, 100}, {99, 100}, {98, 100}}, {98, 100}},
        StrokeCase{"u1", {{100, 100}, {100, 99}}, {100, 99}},
        StrokeCase{"D1", {{100, 100}, {100, 101}}, {100, 101}},
        StrokeCase{"e2", {{100, 100}, {101, 99}, {102, 98}}, {102, 98}},
        StrokeCase{"f1", {{100, 100}, {101, 101}}, {101, 101}},
        StrokeCase{"g1", {{100, 100}, {99, 101}}, {99, 101}},
        StrokeCase{"H1", {{100, 100}, {99, 99}}, {99, 99}},
        StrokeCase{"br3r1", {{103, 100}, {104, 100}}, {104, 100}}, StrokeCase{"BU2bd2", {}, {100, 100}},
        StrokeCase{"r0", {{100, 100}}, {100, 100}},
        StrokeCase{"r02l1u1d2", {{100, 100}, {101, 100}, {102, 100}, {101, 99}, {101, 101}}, {101, 101}}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.drawString); });

TEST(DrawString, LeadingZerosAreDecimal) {
    Display display = screenWithPen(50, 50, 1);
    display.runDrawString("u011");
    EXPECT_EQ(drawn(display, 1).size(), 12U);
    EXPECT_EQ(display.penY(), 39);
}

TEST(DrawString, DrawsInTheColourOfTheLastPlotPoint) {
    Display display = screenWithPen(10, 10, 1);
    display.runDrawString("r3");
    display.plotPoint(10, 20, 2);
    display.runDrawString("r3");
    EXPECT_EQ(drawn(display, 1).size(), 4U);
    EXPECT_EQ(drawn(display, 2).size(), 4U);
}

TEST(DrawString, ClipsStrokesThatLeaveTheScreen) {
    Display display = screenWithPen(318, 5, 3);
    display.runDrawString("r5d1l400");
    const Pixels pixels = drawn(display, 3);
    EXPECT_TRUE(pixels.count({319, 5}));
    EXPECT_TRUE(pixels.count({0, 6}));
    EXPECT_EQ(pixels.size(), 2U + 320U);
    EXPECT_EQ(display.penX(), 323 - 400);
}

TEST(DrawString, HugeCountsNeitherHangNorOverflow) {
    Display display = screenWithPen(0, 0, 3);
    display.runDrawString("r99999999999999999999999d99999999999999f99999999999");
    EXPECT_EQ(drawn(display, 3).size(), 320U);
    display.runDrawString("l99999999999999999999u9999999999999999999");
    EXPECT_LE(display.penX(), 1'000'000'000);
}

class MalformedDrawStrings : public ::testing::TestWithParam<const char*> {};

TEST_P(MalformedDrawStrings, FailWithoutDrawingAnything) {
    Display display = screenWithPen(100, 100, 2);
    try {
        display.runDrawString(GetParam());
        ADD_FAILURE() << "accepted " << GetParam();
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), ErrorCode::illegalFunctionCall);
    }
    EXPECT_TRUE(drawn(display, 2).empty());
}

INSTANTIATE_TEST_SUITE_P(Strings, MalformedDrawStrings,
                         ::testing::Values("r", "r5x", "q1", "b", "bz3", "r-1", "r5u", "m10,10", "r+2",
                                           "\x80"),
                         [](const auto& testCase) {
                             return testing::testNameOf(testCase.param) + std::to_string(testCase.index);
                         });

TEST(DrawString, ParserVisitsMovesInOrder) {
    std::vector<DrawMove> moves;
    EXPECT_TRUE(forEachDrawMove("r2 bu1;G3", [&](const DrawMove& m) { moves.push_back(m); }));
    ASSERT_EQ(moves.size(), 3U);
    EXPECT_EQ(moves[0].dx, 1);
    EXPECT_FALSE(moves[1].draws);
    EXPECT_EQ(moves[1].dy, -1);
    EXPECT_EQ(moves[2].dx, -1);
    EXPECT_EQ(moves[2].dy, 1);
    EXPECT_EQ(moves[2].count, 3);
}

} // namespace
} // namespace kestovar::machine
