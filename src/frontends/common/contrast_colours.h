#pragma once

#include <array>
#include <cstdint>

namespace kestovar::frontends {

// The high-contrast look's colours, as 0xRRGGBB, for every front end that offers the look. Each colour
// number keeps its role and is given a colour far from the others it is drawn against (WCAG contrast
// ratios, which the tests compute for every pair):
//
// mode 1, whatever the background and palette: 0 the sea, the paper and the borders, black; 3 the land
// and the text, white; 1 the titles' and the inset boxes' highlight and 2 the marker, each of the one
// luminance (0.18) that stands at least 4.5:1 from both black and white, told apart by their hue.
inline constexpr std::array<std::uint32_t, 4> contrastMode1Colours = {0x000000, 0x006CFF, 0xD000D0, 0xFFFFFF};
// Mode 2's two colours are as far apart as colours go already.
inline constexpr std::array<std::uint32_t, 2> contrastMode2Colours = {0x000000, 0xFFFFFF};
// Text mode: each of the sixteen inks a light tint of its hue, each of the eight papers a dark shade of
// its, so that any ink on any paper reads at least 5:1 (black ink, which nothing on a dark paper would
// show, a light grey).
inline constexpr std::array<std::uint32_t, 16> contrastInkColours = {
    0xC8C8C8, 0xA8A8FF, 0x60FF60, 0x60FFFF, 0xFF9090, 0xFF90FF, 0xFFC040, 0xFFFFFF,
    0xD8D8D8, 0xB8B8FF, 0x90FF90, 0x90FFFF, 0xFFB0B0, 0xFFB0FF, 0xFFFF80, 0xFFFFFF,
};
inline constexpr std::array<std::uint32_t, 8> contrastPaperColours = {
    0x000000, 0x000080, 0x004000, 0x003838, 0x700000, 0x600060, 0x402000, 0x303030,
};

} // namespace kestovar::frontends
