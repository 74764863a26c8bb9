#pragma once

#include "host/rgb_frame.h"
#include "machine/display.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kestovar::frontends {

// The sixteen colours of the adapter as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> cgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// What the screen shows, pixel for pixel at the adapter's own resolution: 320x200 in mode 1 and 40-column
// text, 640x200 in mode 2 and 80-column text (8x8 cells).
using host::Frame;

// Which colours the screen's colour numbers show: the adapter's own, or the high-contrast look's
// (contrast_colours.h).
enum class ScreenColours { adapter, highContrast };

// The four colours that pixel values 0 to 3 show in mode 1.
std::array<std::uint32_t, 4> mode1Colours(int background, int palette,
                                          ScreenColours colours = ScreenColours::adapter);

void renderFrame(const machine::Display& display, Frame& frame,
                 ScreenColours colours = ScreenColours::adapter);
Frame renderFrame(const machine::Display& display, ScreenColours colours = ScreenColours::adapter);

// A band of a frame's rows: the first and how many (none when count is 0).
struct RowBand {
    int top = 0;
    int count = 0;
};

// Brings rgba up to frame, a word a pixel whose bytes in memory are R, G, B, A (fully opaque) on a
// little-endian machine such as WebAssembly's, and returns the band of rows that differ from what rgba
// held: every row when the frame's size changed, none when nothing did. A page that keeps the last frame
// then needs to draw only that band again.
RowBand updateRgba(const Frame& frame, std::vector<std::uint32_t>& rgba);

} // namespace kestovar::frontends
