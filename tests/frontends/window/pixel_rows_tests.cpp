/*
 * Checks the row functions that mix two rows of pixels and light a row through a repeating pattern
 * of weights against their one-pixel counterparts. Seeded noise feeds both sides, so a row passes
 * only when each pixel equals what mixPixels or lightPixel gives for the same input. The last test
 * pins those one-pixel functions to worked values, since the row tests alone would pass if both
 * sides were wrong alike.
 */
#include "frontends/window/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace kestovar::frontends::window {
namespace {

// The fixed seed makes a failure repeat on the next run; the mask keeps 24 bits of colour and
// leaves the top byte zero.
std::vector<std::uint32_t> noise(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint32_t> pixels(count);
    for (auto& pixel : pixels) {
        pixel = random() & 0xFFFFFFU;
    }
    return pixels;
}

// Every length from none to past two of the vector loops' steps, so that each way through the loops and
// their leftover pixels is taken, each checked against the one-pixel arithmetic.
constexpr int longest = 40;

TEST(PixelRows, MixedRowsAreEachPixelMixed) {
    const auto first = noise(longest, 1);
    const auto second = noise(longest, 2);
    for (const std::uint32_t weight : {0U, 1U, 64U, 100U, 127U}) {
        for (int count = 0; count <= longest; ++count) {
            // One element more than the longest row, so out[count] exists even at count 40 and
            // still holds the marker unless the row ran over.
            std::vector<std::uint32_t> out(longest + 1, 0xDEADBEEF);
            mixRows(first.data(), second.data(), weight, out.data(), count);
            for (int i = 0; i < count; ++i) {
                const auto at = static_cast<std::size_t>(i);
                ASSERT_EQ(out[at], mixPixels(first[at], second[at], weight))
                    << "pixel " << i << " of " << count << ", weight " << weight;
            }
            EXPECT_EQ(out[static_cast<std::size_t>(count)], 0xDEADBEEF) << "nothing written past the row";
        }
    }
}

TEST(PixelRows, LitRowsFollowTheGrilleFromTheirFirstColumn) {
    const auto picture = noise(longest, 3);
    const auto glow = noise(longest, 4);
    // Three columns of different weights, each channel its own, the brightest at 255.
    const RowWeights weights{{{{255, 10, 200}}, {{0, 255, 90}}, {{128, 60, 255}}}};
    // The phase picks the weights of the first pixel: from phase 2 the columns run 2, 0, 1, 2 and
    // so on.
    for (int phase = 0; phase < 3; ++phase) {
        for (int count = 0; count <= longest; ++count) {
            std::vector<std::uint32_t> out(longest + 1, 0xDEADBEEF);
            lightRow(picture.data(), glow.data(), weights, phase, out.data(), count);
            for (int i = 0; i < count; ++i) {
                const auto at = static_cast<std::size_t>(i);
                ASSERT_EQ(out[at], lightPixel(picture[at], weights[static_cast<std::size_t>((phase + i) % 3)],
                                              glow[at]))
                    << "pixel " << i << " of " << count << ", phase " << phase;
            }
            EXPECT_EQ(out[static_cast<std::size_t>(count)], 0xDEADBEEF) << "nothing written past the row";
        }
    }
}

TEST(PixelRows, LightKeepsFullWeightWholeAndStopsAtWhite) {
    const std::array<std::uint8_t, 3> full{255, 255, 255};
    EXPECT_EQ(lightPixel(0x123456, full, 0), 0x123456U);
    // 0xF0 + 0x20 is 272, which must stop at 255 and not carry into the next channel.
    EXPECT_EQ(lightPixel(0xF0F0F0, full, 0x202020), 0xFFFFFFU) << "each channel at most 255";
    EXPECT_EQ(lightPixel(0xFFFFFF, {127, 0, 255}, 0), 0x7F00FFU);
    // Half of 255 is 127.5, cut down to 127 (0x7F) in both channels.
    EXPECT_EQ(mixPixels(0xFF0000, 0x0000FF, 64), 0x7F007FU);
}

} // namespace
} // namespace kestovar::frontends::window
