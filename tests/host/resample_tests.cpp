#include "host/resample.h"

#include "support/host_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kestovar::host {
namespace {

using testing::setPixel;
using testing::solidFrame;

TEST(Resample, AveragesAreasAndCopiesNearestPixels) {
    Frame frame = solidFrame(2, 2, 0);
    setPixel(frame, 0, 0, 0xFF0000);
    setPixel(frame, 1, 1, 0x0000FF);
    EXPECT_EQ(resampleArea(frame, 1, 1).pixels, (std::vector<std::uint32_t>{0x400040}));
    EXPECT_EQ(resampleArea(frame, 2, 2).pixels, frame.pixels);
    const Frame doubled = resampleNearest(frame, 4, 4);
    EXPECT_EQ(doubled.at(0, 0), 0xFF0000U);
    EXPECT_EQ(doubled.at(1, 1), 0xFF0000U);
    EXPECT_EQ(doubled.at(2, 1), 0U);
    EXPECT_EQ(doubled.at(3, 3), 0x0000FFU);
    // 200 rows to 240: each new row is one of the old, in order, and none is left out.
    Frame rows = solidFrame(1, 200, 0);
    for (int y = 0; y < 200; ++y) {
        setPixel(rows, 0, y, static_cast<std::uint32_t>(y));
    }
    const Frame stretched = resampleNearest(rows, 1, 240);
    ASSERT_EQ(stretched.height, 240);
    EXPECT_EQ(stretched.at(0, 0), 0U);
    for (int y = 1; y < 240; ++y) {
        const auto step = stretched.at(0, y) - stretched.at(0, y - 1);
        EXPECT_TRUE(step == 0 || step == 1) << "row " << y;
    }
    EXPECT_EQ(stretched.at(0, 239), 199U);
}

TEST(Resample, AnAreaAverageOfUnevenSharesRoundsToTheNearestValue) {
    // Three pixels to two: each new pixel covers one and a half old ones.
    Frame frame = solidFrame(3, 1, 0);
    setPixel(frame, 0, 0, 0x000003);
    setPixel(frame, 1, 0, 0x000000);
    setPixel(frame, 2, 0, 0x0000FF);
    const Frame half = resampleArea(frame, 2, 1);
    EXPECT_EQ(half.at(0, 0), 0x000002U) << "(3 * 2 + 0 * 1) / 3 = 2";
    EXPECT_EQ(half.at(1, 0), 0x0000AAU) << "(0 * 1 + 255 * 2) / 3 = 170";
}

// One row of pixels, black (0) or white (0xFFFFFF), shown as '.' and '#'; a blend as '+'.
std::string rowPattern(const Frame& frame) {
    std::string pattern;
    for (int x = 0; x < frame.width; ++x) {
        const std::uint32_t pixel = frame.at(x, 0);
        pattern += pixel == 0 ? '.' : pixel == 0xFFFFFF ? '#' : '+';
    }
    return pattern;
}

TEST(Resample, SharpScalingBlendsOnlyOneEnlargedPixelAtEachEdge) {
    struct Case {
        const char* source;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        {".#", 6, "...###"},    // a whole multiple: copies, no blend at all
        {".#", 7, "...+###"},   // 3x then 6 to 7: one blended pixel where plain filtering makes three
        {".#", 5, "..+##"},     // 2x then 4 to 5
        {".#", 3, ".+#"},       // less than twice: the stretch alone
        {".#.", 8, "..+##+.."}, // 2x then 6 to 8: a blend on each side of the middle pixel
        {"#", 4, "####"},       // one pixel fills any size
        {"..##", 2, ".#"},      // smaller than the frame: filtered down, no enlargement
    };
    for (const Case& c : cases) {
        const int sourceWidth = static_cast<int>(std::string(c.source).size());
        Frame frame = solidFrame(sourceWidth, 1, 0);
        for (int x = 0; x < sourceWidth; ++x) {
            setPixel(frame, x, 0, c.source[x] == '#' ? 0xFFFFFF : 0);
        }
        const Frame scaled = resampleSharp(frame, c.width, 1);
        ASSERT_EQ(scaled.width, c.width) << c.source;
        EXPECT_EQ(rowPattern(scaled), c.expected) << c.source << " to " << c.width;
    }
}

TEST(Resample, SharpScalingOfAScreenToFourThreeKeepsItsRowsAndColours) {
    // 320x200 to 960x720, as the window's default: 3x3, then 600 rows to 720. Every row of the result is
    // a row of the screen or a blend of two neighbouring rows, in order, and the first and last are the
    // screen's own.
    Frame screen = solidFrame(320, 200, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            setPixel(screen, x, y, static_cast<std::uint32_t>(y));
        }
    }
    const Frame scaled = resampleSharp(screen, 960, 720);
    ASSERT_EQ(scaled.width, 960);
    ASSERT_EQ(scaled.height, 720);
    EXPECT_EQ(scaled.at(0, 0), 0U);
    EXPECT_EQ(scaled.at(959, 719), 199U);
    for (int y = 1; y < 720; ++y) {
        const auto step = scaled.at(0, y) - scaled.at(0, y - 1);
        EXPECT_TRUE(step == 0 || step == 1) << "row " << y;
        EXPECT_EQ(scaled.at(0, y), scaled.at(959, y)) << "row " << y;
    }
}

} // namespace
} // namespace kestovar::host
