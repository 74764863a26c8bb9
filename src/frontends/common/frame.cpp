#include "frontends/common/frame.h"

#include "frontends/common/contrast_colours.h"
#include "machine/font.h"

#include <cstring>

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

void renderMode1Row(const machine::VideoMemory& memory, const std::array<std::uint32_t, 4>& colours, int y,
                    Frame& frame) {
    const std::size_t row = machine::graphicsRowOffset(y);
    std::uint32_t* out = &frame.pixels[static_cast<std::size_t>(y) * machine::narrowPixelWidth];
    for (std::size_t b = 0; b < machine::graphicsRowBytes; ++b) {
        const PixelQuad& quad = quadTable[memory[row + b]];
        for (std::size_t p = 0; p < 4; ++p) {
            *out++ = colours[quad.values[p]];
        }
    }
}

void renderMode2Row(const machine::VideoMemory& memory, std::uint32_t ink, std::uint32_t paper, int y,
                    Frame& frame) {
    const std::size_t row = machine::graphicsRowOffset(y);
    std::uint32_t* out = &frame.pixels[static_cast<std::size_t>(y) * machine::widePixelWidth];
    for (std::size_t b = 0; b < machine::graphicsRowBytes; ++b) {
        const std::uint8_t bits = memory[row + b];
        for (int p = 0; p < machine::mode2PixelsPerByte; ++p) {
            *out++ = (bits & (0x80 >> p)) ? ink : paper;
        }
    }
}

// Renders pixel row y of a graphics mode.
void renderGraphicsRow(const machine::Display& display, int y, Frame& frame, ScreenColours scheme) {
    if (display.mode() == 1) {
        renderMode1Row(display.memory(), mode1Colours(display.background(), display.palette(), scheme), y,
                       frame);
        return;
    }
    const bool contrast = scheme == ScreenColours::highContrast;
    renderMode2Row(display.memory(), contrast ? contrastMode2Colours[1] : cgaColours[15],
                   contrast ? contrastMode2Colours[0] : cgaColours[0], y, frame);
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
    if (display.isGraphics()) {
        for (int y = 0; y < frame.height; ++y) {
            renderGraphicsRow(display, y, frame, colours);
        }
    } else {
        renderText(display, frame, colours);
    }
}

bool FrameRenderer::coloursAsBefore(const machine::Display& display, const Frame& frame,
                                    ScreenColours colours) const {
    const auto size =
        static_cast<std::size_t>(display.pixelWidth()) * static_cast<std::size_t>(display.pixelHeight());
    return colours == colours_ && display.mode() == mode_ && display.columns() == columns_ &&
           display.background() == background_ && display.palette() == palette_ &&
           frame.width == display.pixelWidth() && frame.height == display.pixelHeight() &&
           frame.pixels.size() == size;
}

RowBand FrameRenderer::render(const machine::Display& display, Frame& frame, ScreenColours colours) {
    const machine::VideoMemory& memory = display.memory();
    const bool sameLook = coloursAsBefore(display, frame, colours);
    RowBand band;
    if (sameLook && display.isGraphics()) {
        int first = -1;
        int last = -1;
        for (int y = 0; y < frame.height; ++y) {
            const std::size_t row = machine::graphicsRowOffset(y);
            if (std::memcmp(&memory[row], &shown_[row], machine::graphicsRowBytes) != 0) {
                renderGraphicsRow(display, y, frame, colours);
                first = first < 0 ? y : first;
                last = y;
            }
        }
        band = first < 0 ? RowBand{} : RowBand{first, last - first + 1};
    } else if (!sameLook || memory != shown_) {
        renderFrame(display, frame, colours);
        band = {0, frame.height};
    }
    shown_ = memory;
    colours_ = colours;
    mode_ = display.mode();
    columns_ = display.columns();
    background_ = display.background();
    palette_ = display.palette();
    return band;
}

Frame renderFrame(const machine::Display& display, ScreenColours colours) {
    Frame frame;
    renderFrame(display, frame, colours);
    return frame;
}

RowBand updateRgba(const Frame& frame, std::vector<std::uint32_t>& rgba) {
    return updateRgba(frame, RowBand{0, frame.height}, rgba);
}

RowBand updateRgba(const Frame& frame, RowBand rows, std::vector<std::uint32_t>& rgba) {
    const auto width = static_cast<std::size_t>(frame.width);
    const bool resized = rgba.size() != frame.pixels.size();
    rgba.resize(frame.pixels.size());
    if (resized) {
        rows = RowBand{0, frame.height};
    }
    int first = -1;
    int last = -1;
    for (int y = rows.top; y < rows.top + rows.count; ++y) {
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
