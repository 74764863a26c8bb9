#include "map/region_table.h"
#include "map/regions.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <set>

namespace kestovar::map {
namespace {

using Pixels = std::set<std::pair<int, int>>;
using testing::Machine;

class Marker : public ::testing::Test {
  protected:
    void SetUp() override {
        machine.services->setScreenMode(1);
        machine.services->hideKeyLine();
        machine.services->clearScreen();
        machine.services->setColors(0, 7);
    }
    Pixels withColour(int colour) {
        const auto list = testing::pixelsWithColour(machine.display(), colour);
        Pixels pixels(list.begin(), list.end());
        // Leave out the name line's text row.
        for (auto it = pixels.begin(); it != pixels.end();) {
            it = it->second >= 176 && it->second < 184 ? pixels.erase(it) : std::next(it);
        }
        return pixels;
    }
    Machine machine;
};

TEST_F(Marker, CaliforniasCrossAndNameLine) {
    highlightRegion(*machine.services, machine.meaning, 0);
    Pixels expected;
    for (int x = 17; x <= 25; ++x) {
        expected.insert({x, 80});
    }
    for (int y = 76; y <= 84; ++y) {
        expected.insert({21, y});
    }
    EXPECT_EQ(withColour(2), expected);
    EXPECT_EQ(testing::graphicsTextRow(machine.display(), 23, 1, 17), "   California    ");
    EXPECT_EQ(machine.display().cursorRow(), 24);
    EXPECT_EQ(machine.display().cursorColumn(), 1);
}

TEST_F(Marker, ConnecticutsSizeTwoMarkerIsFivePixels) {
    drawMarker(*machine.services, 44, highlightColour);
    EXPECT_EQ(withColour(2), (Pixels{{285, 57}, {286, 57}, {287, 57}, {286, 56}, {286, 58}}));
}

TEST_F(Marker, UnhighlightTurnsExactlyTheCrossToColourThree) {
    for (RegionIndex r : {0, 23, 41, 44}) {
        SetUp();
        highlightRegion(*machine.services, machine.meaning, r);
        const Pixels cross = withColour(2);
        const auto nameLine = testing::graphicsTextRow(machine.display(), 23, 1, 17);
        unhighlightRegion(*machine.services, r);
        EXPECT_TRUE(withColour(2).empty()) << r;
        EXPECT_EQ(withColour(3), cross) << r;
        EXPECT_EQ(testing::graphicsTextRow(machine.display(), 23, 1, 17), nameLine) << "name line unchanged";
    }
}

TEST_F(Marker, MarkerPixelsAreThePixelsItsShapeDraws) {
    for (RegionIndex r = 0; r < regionCount; ++r) {
        SetUp();
        drawMarker(*machine.services, r, highlightColour);
        Pixels listed;
        for (const MarkerPixel& pixel : markerPixels(r)) {
            EXPECT_TRUE(listed.insert({pixel.x, pixel.y}).second) << "each pixel once, Region " << r;
        }
        EXPECT_EQ(listed, withColour(2)) << r;
    }
}

TEST_F(Marker, EveryMarkerShapeIsAPlusOfItsSize) {
    for (RegionIndex r = 0; r < regionCount; ++r) {
        SetUp();
        drawMarker(*machine.services, r, highlightColour);
        const RegionRow& row = regionTable[static_cast<std::size_t>(r)];
        const int s = row.markerSize;
        Pixels expected;
        for (int i = 0; i <= s; ++i) {
            expected.insert({row.markerX + i, row.markerY});
            expected.insert({row.markerX + s / 2, row.markerY - s / 2 + i});
        }
        EXPECT_EQ(withColour(2), expected) << r;
        EXPECT_EQ(machine.display().penX(), row.markerX + s / 2);
        EXPECT_EQ(machine.display().penY(), row.markerY + s / 2);
    }
}

} // namespace
} // namespace kestovar::map
