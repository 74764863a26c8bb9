// The pointer's Regions on pictures drawn for the purpose: what counts as a state's area and its border.
#include "map/region_map.h"
#include "map/region_table.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace kestovar::map {
namespace {

using testing::Machine;
using testing::TempDir;

constexpr RegionIndex kansas = 15;
constexpr RegionIndex missouri = 19;
constexpr RegionIndex texas = 6;
constexpr RegionIndex maine = 46;

// A map picture drawn on the screen: black, with state-coloured rectangles put in by each test.
class DrawnMap : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::writeBytes(dir / std::string(mainMap), testing::solidPicture(0));
        testing::writeBytes(dir / std::string(insetMap), testing::solidPicture(stateColour));
        machine.services->setScreenMode(1);
        machine.services->loadPicture(mainMap);
    }
    void fill(int left, int top, int right, int bottom, int colour = stateColour) {
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                machine.services->plotPoint(x, y, colour);
            }
        }
    }
    std::optional<RegionIndex> at(int x, int y) {
        regions.build(machine.services->screenMemory(), mainMap);
        return regions.regionAt(x, y);
    }

    TempDir dir;
    Machine machine{dir.path()};
    RegionMap regions;
};

TEST_F(DrawnMap, AnAreaIsTheStateColourJoinedToAMarker) {
    fill(120, 130, 160, 155);    // around Texas's marker
    fill(5, 5, 15, 15);          // no marker in it
    fill(137, 139, 143, 145, 0); // a lake of 7x7 inside
    fill(165, 130, 175, 140, 1); // another colour, far from every state
    EXPECT_EQ(at(121, 131), texas);
    EXPECT_EQ(at(160, 155), texas);
    EXPECT_EQ(at(10, 10), std::nullopt) << "state colour that no marker reaches";
    EXPECT_EQ(at(140, 142), std::nullopt) << "the middle of the lake, three pixels from the shore";
    EXPECT_EQ(at(137, 142), texas) << "the lake's edge is the state's border";
    EXPECT_EQ(at(170, 135), std::nullopt);
}

TEST_F(DrawnMap, AMarkerReachesItsAreaThroughAnyPixelOfItsCross) {
    const RegionRow& row = regionTable[maine];
    // Only the far end of the marker's bar is on the state colour.
    fill(row.markerX + row.markerSize, row.markerY - 3, row.markerX + row.markerSize + 10, row.markerY + 3);
    EXPECT_EQ(at(row.markerX + row.markerSize + 5, row.markerY), maine);
}

TEST_F(DrawnMap, MarkersSharingAnAreaSplitItByNearness) {
    fill(130, 85, 190, 105);
    EXPECT_EQ(at(150, 95), kansas);
    EXPECT_EQ(at(170, 100), missouri);
}

// Kansas's area ends at x = 159 and Missouri's starts after a black band of the given width.
struct BorderCase {
    const char* name;
    int bandWidth;
    int x;
    std::optional<RegionIndex> lands;
};

void PrintTo(const BorderCase& c, std::ostream* out) {
    *out << c.name;
}

class DrawnBorder : public DrawnMap, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(DrawnBorder, BelongsToTheNearestAreaWithinTwoPixels) {
    const BorderCase& c = GetParam();
    fill(130, 85, 159, 105);
    fill(160 + c.bandWidth, 85, 190, 105);
    EXPECT_EQ(at(c.x, 95), c.lands);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, DrawnBorder,
    ::testing::Values(BorderCase{"four wide, first pixel", 4, 160, kansas},
                      BorderCase{"four wide, second pixel nearer Kansas", 4, 161, kansas},
                      BorderCase{"four wide, third pixel nearer Missouri", 4, 162, missouri},
                      BorderCase{"four wide, last pixel", 4, 163, missouri},
                      BorderCase{"five wide, middle pixel three from both", 5, 162, std::nullopt},
                      BorderCase{"five wide, second pixel", 5, 161, kansas},
                      BorderCase{"one wide, as near to both goes to the lower Region", 1, 160, kansas},
                      BorderCase{"three wide, middle pixel as near to both", 3, 161, kansas}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

TEST_F(DrawnMap, IsWorkedOutFromThePictureAsItWasLoadedNotAsDrawnOnSince) {
    // Given a state's area on the screen, kept when the picture was loaded
    fill(130, 85, 159, 105);
    regions.capture(*machine.services, mainMap);
    // When the program then draws over it before the first press
    fill(130, 85, 159, 105, 0);
    // Then the press still finds the state the picture showed
    EXPECT_EQ(regions.regionAt(140, 95), kansas);
}

TEST_F(DrawnMap, ABorderPixelReachesAcrossACorner) {
    fill(130, 85, 159, 105);
    EXPECT_EQ(at(161, 107), std::nullopt) << "two right and two down is beyond two pixels";
    EXPECT_EQ(at(160, 106), kansas) << "one right and one down";
    EXPECT_EQ(at(159, 107), kansas) << "two straight down";
}

TEST_F(DrawnMap, EveryMarkerKeepsItsAnchorOnAMapAllInTheStateColour) {
    fill(0, 0, 319, 199);
    regions.build(machine.services->screenMemory(), mainMap);
    for (RegionIndex region = 0; region < regionCount; ++region) {
        const RegionRow& row = regionTable[static_cast<std::size_t>(region)];
        if (row.mapPicture == mainMap) {
            EXPECT_EQ(regions.regionAt(row.markerX, row.markerY), region) << region;
        }
    }
    EXPECT_EQ(regions.regionAt(-1, 0), std::nullopt);
    EXPECT_EQ(regions.regionAt(0, -1), std::nullopt);
    EXPECT_EQ(regions.regionAt(320, 0), std::nullopt);
    EXPECT_EQ(regions.regionAt(0, 200), std::nullopt);
}

TEST_F(DrawnMap, OnlyThePicturesOwnRegionsAreOnIt) {
    loadMapPicture(*machine.services, insetMap, regions);
    for (RegionIndex region = 0; region < regionCount; ++region) {
        const RegionRow& row = regionTable[static_cast<std::size_t>(region)];
        const auto there = regions.regionAt(row.markerX, row.markerY);
        ASSERT_TRUE(there) << region;
        EXPECT_EQ(regionTable[static_cast<std::size_t>(*there)].mapPicture, insetMap) << region;
    }
}

} // namespace
} // namespace kestovar::map
