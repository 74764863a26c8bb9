#include "frontends/common/frame.h"
#include "machine/display.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace kestovar::frontends {
namespace {

// A mode 1 screen with the colour settings given, pixels 0 to 3 side by side on the top row, rendered; the
// colours it shows are compared with the adapter's own, written out as RGB.
struct PaletteCase {
    const char* name;
    int background;
    int palette;
    std::array<std::uint32_t, 4> shown;
};

void PrintTo(const PaletteCase& c, std::ostream* out) {
    *out << c.name;
}

class Mode1Palette : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(Mode1Palette, ShowsTheAdaptersColours) {
    const PaletteCase& c = GetParam();
    machine::Display display;
    display.setScreenMode(1);
    display.setColors(c.background, c.palette);
    for (int value = 0; value < 4; ++value) {
        display.setPixel(value, 0, value);
    }
    const Frame frame = renderFrame(display);
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 200);
    for (int value = 0; value < 4; ++value) {
        EXPECT_EQ(frame.at(value, 0), c.shown[static_cast<std::size_t>(value)]) << "pixel value " << value;
    }
    EXPECT_EQ(frame.at(319, 199), c.shown[0]) << "the rest of the screen is the background";
}

INSTANTIATE_TEST_SUITE_P(
    Colours, Mode1Palette,
    ::testing::Values(
        PaletteCase{"palette 0 on black", 0, 0, {0x000000, 0x00AA00, 0xAA0000, 0xAA5500}},
        PaletteCase{"palette 1 on black", 0, 1, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
        PaletteCase{"an odd palette number is palette 1", 0, 7, {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
        PaletteCase{"an even palette number is palette 0", 0, 2, {0x000000, 0x00AA00, 0xAA0000, 0xAA5500}},
        PaletteCase{"palette 1 on blue", 1, 1, {0x0000AA, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
        PaletteCase{"palette 0 on yellow", 14, 0, {0xFFFF55, 0x00AA00, 0xAA0000, 0xAA5500}},
        PaletteCase{"palette 1 on white", 15, 1, {0xFFFFFF, 0x00AAAA, 0xAA00AA, 0xAAAAAA}},
        PaletteCase{"palette 0 on dark grey", 8, 0, {0x555555, 0x00AA00, 0xAA0000, 0xAA5500}}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

TEST(Mode2Colours, AreWhiteOnBlack) {
    machine::Display display;
    display.setScreenMode(2);
    display.setPixel(639, 199, 1);
    const Frame frame = renderFrame(display);
    ASSERT_EQ(frame.width, 640);
    EXPECT_EQ(frame.at(639, 199), 0xFFFFFFU);
    EXPECT_EQ(frame.at(638, 199), 0x000000U);
}

// The page draws again only the rows that updateRgba reports changed, so a band too narrow leaves a stale
// picture on the page; one too wide only costs time. Each step renders a display and updates the same
// rgba buffer, as the web front end does from one present to the next.
TEST(UpdateRgba, ReportsExactlyTheRowsThatChanged) {
    struct Step {
        const char* what;
        std::function<void(machine::Display&)> change;
        RowBand expected;
    };
    machine::Display display;
    display.setScreenMode(1);
    std::vector<std::uint32_t> rgba;
    const std::vector<Step> steps = {
        {"the first frame: every row", [](machine::Display&) {}, {0, 200}},
        {"the same frame again: none", [](machine::Display&) {}, {0, 0}},
        {"one pixel of the last row", [](machine::Display& d) { d.setPixel(319, 199, 3); }, {199, 1}},
        {"pixels on rows 7 and 120: the band between them",
         [](machine::Display& d) {
             d.setPixel(0, 7, 1);
             d.setPixel(200, 120, 2);
         },
         {7, 114}},
        {"a pixel set to the colour it had: none", [](machine::Display& d) { d.setPixel(0, 7, 1); }, {0, 0}},
        {"the other palette, which changes every lit pixel",
         [](machine::Display& d) { d.setColors(0, d.palette() == 0 ? 1 : 0); },
         {7, 193}},
        {"another mode, another size: every row", [](machine::Display& d) { d.setScreenMode(2); }, {0, 200}},
    };
    for (const Step& step : steps) {
        step.change(display);
        const Frame frame = renderFrame(display);
        const RowBand band = updateRgba(frame, rgba);
        EXPECT_EQ(band.top, step.expected.top) << step.what;
        EXPECT_EQ(band.count, step.expected.count) << step.what;
        ASSERT_EQ(rgba.size(), frame.pixels.size()) << step.what;
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            const std::uint32_t pixel = frame.pixels[i];
            const std::uint32_t expected =
                0xFF000000U | (pixel & 0xFFU) << 16 | (pixel & 0xFF00U) | pixel >> 16;
            ASSERT_EQ(rgba[i], expected) << step.what << ", pixel " << i;
        }
    }
}

// The page hands the words to the canvas as bytes: red first, then green, blue and an opaque alpha.
TEST(UpdateRgba, LaysEachPixelOutAsRedGreenBlueAlphaBytes) {
    machine::Display display;
    display.setScreenMode(1);
    display.setColors(0, 0);
    display.setPixel(0, 0, 2); // palette 0's red, 0xAA0000
    std::vector<std::uint32_t> rgba;
    updateRgba(renderFrame(display), rgba);
    std::array<unsigned char, 4> bytes{};
    std::memcpy(bytes.data(), rgba.data(), bytes.size());
    EXPECT_EQ(bytes, (std::array<unsigned char, 4>{0xAA, 0x00, 0x00, 0xFF}));
}

} // namespace
} // namespace kestovar::frontends
