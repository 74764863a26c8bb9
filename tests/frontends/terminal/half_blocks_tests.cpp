#include "frontends/terminal/half_blocks.h"

#include "frontends/terminal/screen_model.h"

#include <gtest/gtest.h>

#include <utility>

namespace kestovar::frontends::terminal {
namespace {

using testing::ScreenModel;

Frame frameOf(int width, int height, std::vector<std::uint32_t> pixels) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels = std::move(pixels);
    return frame;
}

// The two pixel colours a cell shows, read back the way a person sees them: the upper or the lower half
// block in the foreground over the background, or one colour all over, as a space or a full block.
std::pair<std::uint32_t, std::uint32_t> shownPixels(const ScreenModel::Cell& cell) {
    const std::uint32_t paper = cell.paper.value_or(0xDEADBE);
    const std::uint32_t ink = cell.ink.value_or(0xDEADBE);
    if (cell.character == U'▀') {
        return {ink, paper};
    }
    if (cell.character == U'▄') {
        return {paper, ink};
    }
    if (cell.character == U'█') {
        return {ink, ink};
    }
    if (cell.character == U' ') {
        return {paper, paper};
    }
    ADD_FAILURE() << "unexpected character " << static_cast<std::uint32_t>(cell.character);
    return {0, 0};
}

constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t green = 0x00FF00;
constexpr std::uint32_t blue = 0x0000FF;
constexpr std::uint32_t grey = 0xAAAAAA;
constexpr std::uint32_t cyan = 0x55FFFF;
constexpr std::uint32_t black = 0x000000;

// 3 columns, 4 pixel rows: two rows of cells, with cells of one colour and cells of two.
const Frame smallFrame = frameOf(3, 4,
                                 {
                                     red, green, blue,   //
                                     blue, green, grey,  //
                                     cyan, black, black, //
                                     cyan, grey, black,  //
                                 });

TEST(HalfBlocks, CutsTheFrameIntoCellsOfTwoPixels) {
    const BlockGrid grid = blockGridOf(smallFrame, 3, 2);
    EXPECT_EQ(grid.top, (std::vector<std::uint32_t>{red, green, blue, cyan, black, black}));
    EXPECT_EQ(grid.bottom, (std::vector<std::uint32_t>{blue, green, grey, cyan, grey, black}));
}

TEST(HalfBlocks, DrawsASmallFrameCellByCellWhereItIsPlaced) {
    const BlockGrid grid = blockGridOf(smallFrame, 3, 2);
    ScreenModel screen(10, 6);
    ASSERT_TRUE(screen.feed(encodeHalfBlocks(grid, nullptr, 3, 5, ColourDepth::trueColour)))
        << screen.error();
    EXPECT_EQ(screen.written(), 6);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            const auto [top, bottom] = shownPixels(screen.at(3 + r, 5 + c));
            EXPECT_EQ(top, smallFrame.at(c, 2 * r)) << "cell " << c << "," << r;
            EXPECT_EQ(bottom, smallFrame.at(c, 2 * r + 1)) << "cell " << c << "," << r;
        }
    }
}

TEST(HalfBlocks, WritesTheUpperPixelAsForegroundAndOneColourAsASpace) {
    // Red over blue, then a cell all green: the half block needs both colours, the space only its
    // background, and nothing is sent twice.
    const Frame frame = frameOf(2, 2, {red, green, blue, green});
    const std::string bytes =
        encodeHalfBlocks(blockGridOf(frame, 2, 1), nullptr, 1, 1, ColourDepth::trueColour);
    EXPECT_EQ(bytes, "\x1b[1H"
                     "\x1b[38;2;255;0;0;48;2;0;0;255m\xE2\x96\x80"
                     "\x1b[48;2;0;255;0m ");
}

TEST(HalfBlocks, SendsOnlyTheCellsThatChanged) {
    Frame before = frameOf(40, 8, std::vector<std::uint32_t>(320, grey));
    Frame after = before;
    after.pixels[2 * 40 + 3] = red;   // cell (3, 1), upper pixel
    after.pixels[7 * 40 + 30] = blue; // cell (30, 3), lower pixel
    const BlockGrid oldGrid = blockGridOf(before, 40, 4);
    const BlockGrid newGrid = blockGridOf(after, 40, 4);

    ScreenModel screen(40, 4);
    ASSERT_TRUE(screen.feed(encodeHalfBlocks(oldGrid, nullptr, 1, 1, ColourDepth::trueColour)));
    const std::string diff = encodeHalfBlocks(newGrid, &oldGrid, 1, 1, ColourDepth::trueColour);
    ASSERT_TRUE(screen.feed(diff)) << screen.error();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 40; ++c) {
            const auto [top, bottom] = shownPixels(screen.at(r + 1, c + 1));
            EXPECT_EQ(top, after.at(c, 2 * r));
            EXPECT_EQ(bottom, after.at(c, 2 * r + 1));
        }
    }
    ScreenModel fresh(40, 4);
    ASSERT_TRUE(fresh.feed(diff));
    EXPECT_EQ(fresh.written(), 2) << "cells that did not change were sent";
    EXPECT_TRUE(encodeHalfBlocks(newGrid, &newGrid, 1, 1, ColourDepth::trueColour).empty());
}

TEST(HalfBlocks, RunsOnThroughShortGapsInsteadOfMovingTheCursor) {
    const Frame before = frameOf(10, 2, std::vector<std::uint32_t>(20, grey));
    Frame after = before;
    after.pixels[2] = red;
    after.pixels[4] = red;
    const BlockGrid oldGrid = blockGridOf(before, 10, 1);
    const std::string diff =
        encodeHalfBlocks(blockGridOf(after, 10, 1), &oldGrid, 1, 1, ColourDepth::trueColour);
    ScreenModel screen(10, 1);
    ASSERT_TRUE(screen.feed(diff));
    EXPECT_EQ(screen.written(), 3);
    EXPECT_TRUE(screen.at(1, 4).written) << "the unchanged cell between the two was not bridged";
}

TEST(HalfBlocks, UsesThe256ColourCubeWhenAsked) {
    const BlockGrid grid = blockGridOf(smallFrame, 3, 2);
    const std::string bytes = encodeHalfBlocks(grid, nullptr, 1, 1, ColourDepth::palette256);
    EXPECT_EQ(bytes.find(";2;"), std::string::npos) << "24-bit colour in 256-colour output";
    ScreenModel screen(3, 2);
    ASSERT_TRUE(screen.feed(bytes)) << screen.error();
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            const auto [top, bottom] = shownPixels(screen.at(r + 1, c + 1));
            EXPECT_EQ(top, rgbOf256(nearest256(smallFrame.at(c, 2 * r))));
            EXPECT_EQ(bottom, rgbOf256(nearest256(smallFrame.at(c, 2 * r + 1))));
        }
    }
}

constexpr std::uint32_t magenta = 0xAA00AA;

Frame filled(int width, int height, std::uint32_t colour) {
    return frameOf(width, height,
                   std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), colour));
}

void paint(Frame& frame, int x0, int y0, int x1, int y1, std::uint32_t colour) { // [x0, x1) x [y0, y1)
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            frame.pixels[static_cast<std::size_t>(y * frame.width + x)] = colour;
        }
    }
}

TEST(KeepingLines, KeepsOnePixelBordersAcrossAnAreaAtAFifth) {
    // Grey land, a black border down column 17 and across row 9, black sea below row 15.
    Frame frame = filled(40, 20, grey);
    paint(frame, 17, 0, 18, 20, black);
    paint(frame, 0, 9, 40, 10, black);
    paint(frame, 0, 15, 40, 20, black);
    const Frame scaled = resampleKeepingLines(frame, 8, 4); // 5x5 pixels a share
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool border = x == 3 || y == 1 || y == 3;
            EXPECT_EQ(scaled.at(x, y), border ? black : grey) << x << "," << y;
        }
    }
}

TEST(KeepingLines, KeepsAMarkerInItsColourOverABorder) {
    Frame frame = filled(20, 20, grey);
    paint(frame, 0, 12, 20, 13, black); // a border through the marker's share
    paint(frame, 6, 11, 9, 14, magenta);
    const Frame scaled = resampleKeepingLines(frame, 4, 4);
    EXPECT_EQ(scaled.at(1, 2), magenta);
    EXPECT_EQ(scaled.at(0, 2), black);
    EXPECT_EQ(scaled.at(0, 0), grey);
}

TEST(KeepingLines, GivesEqualSharesToTheFramesRarerColour) {
    // The right share is half red, half blue; blue is the rarer in the whole frame.
    const Frame frame = frameOf(4, 2, {red, red, red, blue, red, red, red, blue});
    const Frame scaled = resampleKeepingLines(frame, 2, 1);
    EXPECT_EQ(scaled.at(0, 0), red);
    EXPECT_EQ(scaled.at(1, 0), blue);
}

TEST(KeepingLines, EnlargesByTheNearestPixel) {
    const Frame frame = frameOf(2, 2, {red, green, blue, grey});
    const Frame scaled = resampleKeepingLines(frame, 5, 4);
    EXPECT_EQ(scaled.pixels, (std::vector<std::uint32_t>{red,  red,  green, green, green, //
                                                         red,  red,  green, green, green, //
                                                         blue, blue, grey,  grey,  grey,  //
                                                         blue, blue, grey,  grey,  grey}));
}

TEST(Colours256, MapsTheAdaptersColoursToTheirNearestCubeOrGrey) {
    EXPECT_EQ(nearest256(0x000000), 16);
    EXPECT_EQ(nearest256(0xFFFFFF), 231);
    EXPECT_EQ(rgbOf256(nearest256(0xAA0000)), 0xAF0000U);
    EXPECT_EQ(rgbOf256(nearest256(0x555555)), 0x585858U) << "the grey ramp is nearer than the cube";
    for (std::uint32_t colour : {0x0000AAU, 0x00AA00U, 0xAA5500U, 0x55FF55U, 0xFFFF55U}) {
        const std::uint32_t shown = rgbOf256(nearest256(colour));
        for (int shift : {16, 8, 0}) {
            const int d =
                static_cast<int>((shown >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
            EXPECT_LE(std::abs(d), 24) << std::hex << colour;
        }
    }
}

} // namespace
} // namespace kestovar::frontends::terminal
