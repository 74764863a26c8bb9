#include "frontends/common/frame.h"

#include "frontends/common/contrast_colours.h"
#include "machine/font.h"

namespace kestovar::frontends {

namespace {

// The classic conversion: each byte of mode 1 memory holds four pixels, so one table lookup a byte gives
// the four colour numbers at once.
struct PixelQuad {
    std::array<std::uint8_t, 4> values{};
};

constexpr std::array<PixelQuad, 256> makeQuadTable() {
    std::array<PixelQuad, 256> table{};
    for (int b = 0; b < 256; ++b) {
        for (int p = 0; p < 4; ++p) {
            table[static_cast<std::size_t>(b)].values[static_cast<std::size_t>(p)] =
                static_cast<std::uint8_t>((b >> (6 - 2 * p)) & 3);
        }
    }
    return table;
}

constexpr std::array<PixelQuad, 256> quadTable = makeQuadTable();

void renderMode1(const machine::Display& display, Frame& frame, ScreenColours scheme) {
    const auto colours = mode1Colours(display.background(), display.palette(), scheme);
    const machine::VideoMemory& memory = display.memory();
    for (int y = 0; y < machine::screenPixelHeight; ++y) {
        const std::size_t row = machine::graphicsRowOffset(y);
        std::uint32_t* out = &frame.pixels[static_cast<std::size_t>(y) * machine::narrowPixelWidth];
        for (std::size_t b = 0; b < machine::graphicsRowBytes; ++b) {
            const PixelQuad& quad = quadTable[memory[row + b]];
            for (std::size_t p = 0; p < 4; ++p) {
                *out++ = colours[quad.values[p]];
            }
        }
    }
}

void renderMode2(const machine::Display& display, Frame& frame, ScreenColours scheme) {
    const machine::VideoMemory& memory = display.memory();
    const bool contrast = scheme == ScreenColours::highContrast;
    const std::uint32_t ink = contrast ? contrastMode2Colours[1] : cgaColours[15];
    const std::uint32_t paper = contrast ? contrastMode2Colours[0] : cgaColours[0];
    for (int y = 0; y < machine::screenPixelHeight; ++y) {
        const std::size_t row = machine::graphicsRowOffset(y);
        std::uint32_t* out = &frame.pixels[static_cast<std::size_t>(y) * machine::widePixelWidth];
        for (std::size_t b = 0; b < machine::graphicsRowBytes; ++b) {
            const std::uint8_t bits = memory[row + b];
            for (int p = 0; p < machine::mode2PixelsPerByte; ++p) {
                *out++ = (bits & (0x80 >> p)) ? ink : paper;
            }
        }
    }
}

void renderText(const machine::Display& display, Frame& frame, ScreenColours scheme) {
    const int columns = display.columns();
    const bool contrast = scheme == ScreenColours::highContrast;
    for (int row = 1; row <= machine::textRows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const std::uint8_t character = display.cellCharacter(row, column);
            const std::uint8_t attribute = display.cellAttribute(row, column);
            const std::size_t inkNumber = attribute & 0x0FU;
            const std::size_t paperNumber = (attribute >> 4) & 0x07U;
            const std::uint32_t ink = contrast ? contrastInkColours[inkNumber] : cgaColours[inkNumber];
            const std::uint32_t paper =
                contrast ? contrastPaperColours[paperNumber] : cgaColours[paperNumber];
            for (int r = 0; r < machine::cellPixels; ++r) {
                const std::uint8_t bits = machine::glyphRow(character, r);
                std::uint32_t* out =
                    &frame.pixels[static_cast<std::size_t>((row - 1) * machine::cellPixels + r) *
                                      static_cast<std::size_t>(frame.width) +
                                  static_cast<std::size_t>((column - 1) * machine::cellPixels)];
                for (int c = 0; c < machine::cellPixels; ++c) {
                    *out++ = (bits & (0x80 >> c)) ? ink : paper;
                }
            }
        }
    }
}

} // namespace

std::array<std::uint32_t, 4> mode1Colours(int background, int palette, ScreenColours colours) {
    if (colours == ScreenColours::highContrast) {
        return contrastMode1Colours; // each number keeps its role whatever the palette
    }
    if (palette & 1) {
        return {cgaColours[static_cast<std::size_t>(background & 15)], cgaColours[3], cgaColours[5],
                cgaColours[7]};
    }
    return {cgaColours[static_cast<std::size_t>(background & 15)], cgaColours[2], cgaColours[4],
            cgaColours[6]};
}

void renderFrame(const machine::Display& display, Frame& frame, ScreenColours colours) {
    frame.width = display.pixelWidth();
    frame.height = display.pixelHeight();
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
    switch (display.mode()) {
    case 1:
        renderMode1(display, frame, colours);
        break;
    case 2:
        renderMode2(display, frame, colours);
        break;
    default:
        renderText(display, frame, colours);
        break;
    }
}

Frame renderFrame(const machine::Display& display, ScreenColours colours) {
    Frame frame;
    renderFrame(display, frame, colours);
    return frame;
}

RowBand updateRgba(const Frame& frame, std::vector<std::uint32_t>& rgba) {
    const auto width = static_cast<std::size_t>(frame.width);
    const bool resized = rgba.size() != frame.pixels.size();
    rgba.resize(frame.pixels.size());
    int first = -1;
    int last = -1;
    for (int y = 0; y < frame.height; ++y) {
        const std::uint32_t* from = frame.pixels.data() + static_cast<std::size_t>(y) * width;
        std::uint32_t* to = rgba.data() + static_cast<std::size_t>(y) * width;
        bool changed = false;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = from[x]; // 0xRRGGBB
            const std::uint32_t bytes =
                0xFF000000U | (pixel & 0xFFU) << 16 | (pixel & 0xFF00U) | (pixel >> 16 & 0xFFU);
            changed |= to[x] != bytes;
            to[x] = bytes;
        }
        if (changed || resized) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    return first < 0 ? RowBand{} : RowBand{first, last - first + 1};
}

} // namespace kestovar::frontends
