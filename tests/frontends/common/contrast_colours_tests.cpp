// The high-contrast look's colours measured as WCAG 2 measures contrast, over every palette the adapter
// offers the program: every role against every colour it is drawn on.
#include "frontends/common/contrast_colours.h"
#include "frontends/common/frame.h"
#include "machine/display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace kestovar::frontends {
namespace {

// WCAG 2's relative luminance of an sRGB colour and the contrast ratio of two, 1 to 21.
double luminance(std::uint32_t colour) {
    const auto linear = [colour](int shift) {
        const double c = ((colour >> shift) & 0xFFU) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(16) + 0.7152 * linear(8) + 0.0722 * linear(0);
}

double contrastRatio(std::uint32_t first, std::uint32_t second) {
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

constexpr double wcagText = 4.5; // WCAG 1.4.3's least ratio for text (AA)

TEST(ContrastRatio, IsWcagsMeasure) {
    EXPECT_DOUBLE_EQ(contrastRatio(0x000000, 0xFFFFFF), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(0x336699, 0x336699), 1.0);
    EXPECT_NEAR(contrastRatio(0x777777, 0xFFFFFF), 4.48, 0.01) << "the grey that just fails AA";
    EXPECT_NEAR(contrastRatio(0xAA00AA, 0xAAAAAA), 2.75, 0.01) << "the adapter's marker on its land";
}

// What each of mode 1's colour numbers is drawn against: the marker (2) and the highlight (1) on the land
// (3) and the sea (0), the borders (0) on the land, the text (3) on its paper (0).
struct Role {
    const char* name;
    int colour;
    int against;
};
constexpr std::array<Role, 6> mode1Roles = {{
    {"marker on land", 2, 3},
    {"marker on sea", 2, 0},
    {"highlight on land", 1, 3},
    {"highlight on sea", 1, 0},
    {"border on land", 0, 3},
    {"text on paper", 3, 0},
}};

// A mode 1 screen in the palette given, colour numbers 0 to 3 side by side, rendered in the look.
std::array<std::uint32_t, 4> shownInMode1(int background, int palette, ScreenColours colours) {
    machine::Display display;
    display.setScreenMode(1);
    display.setColors(background, palette);
    for (int value = 0; value < 4; ++value) {
        display.setPixel(value, 0, value);
    }
    const Frame frame = renderFrame(display, colours);
    return {frame.at(0, 0), frame.at(1, 0), frame.at(2, 0), frame.at(3, 0)};
}

TEST(ContrastLook, EveryRoleOfEveryMode1PaletteReachesWcagAa) {
    for (int palette = 0; palette < 2; ++palette) {
        for (int background = 0; background < 16; ++background) {
            const auto shown = shownInMode1(background, palette, ScreenColours::highContrast);
            for (const Role& role : mode1Roles) {
                EXPECT_GE(contrastRatio(shown[static_cast<std::size_t>(role.colour)],
                                        shown[static_cast<std::size_t>(role.against)]),
                          wcagText)
                    << role.name << ", background " << background << ", palette " << palette;
            }
        }
    }
}

TEST(ContrastLook, TheProgramsOwnPaletteFallsShortWithoutIt) {
    // Black with cyan, magenta and grey, the program's: the adapter's colours are why the look exists.
    const auto adapter = shownInMode1(0, 1, ScreenColours::adapter);
    EXPECT_LT(contrastRatio(adapter[2], adapter[3]), wcagText) << "the marker on the land";
    EXPECT_LT(contrastRatio(adapter[1], adapter[3]), wcagText) << "cyan on the land";
    const auto contrast = shownInMode1(0, 1, ScreenColours::highContrast);
    EXPECT_NE(contrast[1], contrast[2]) << "the highlight and the marker are still told apart";
}

TEST(ContrastLook, EveryInkOnEveryPaperOfTheTextModeReachesWcagAa) {
    machine::Display display;
    display.setScreenMode(0);
    for (int paper = 0; paper < 8; ++paper) {
        for (int ink = 0; ink < 16; ++ink) {
            display.setColors(ink, paper);
            display.locate(1, 1);
            display.printText("\xDB "); // a full block in the ink, then a blank of the paper
            const Frame frame = renderFrame(display, ScreenColours::highContrast);
            EXPECT_EQ(frame.at(3, 3), contrastInkColours[static_cast<std::size_t>(ink)]);
            EXPECT_EQ(frame.at(11, 3), contrastPaperColours[static_cast<std::size_t>(paper)]);
            EXPECT_GE(contrastRatio(frame.at(3, 3), frame.at(11, 3)), wcagText)
                << "ink " << ink << " on paper " << paper;
        }
    }
}

TEST(ContrastLook, Mode2IsBlackAndWhite) {
    machine::Display display;
    display.setScreenMode(2);
    display.setPixel(1, 0, 1);
    const Frame frame = renderFrame(display, ScreenColours::highContrast);
    EXPECT_GE(contrastRatio(frame.at(0, 0), frame.at(1, 0)), wcagText);
}

} // namespace
} // namespace kestovar::frontends
