#include "machine/display.h"

#include "machine/draw_string.h"
#include "machine/failure.h"
#include "machine/font.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kestovar::machine {

namespace {

constexpr int lastScrollingRow = 24;
constexpr long long penLimit = 1'000'000'000;

[[noreturn]] void illegalFunctionCall(const char* what) {
    throw Failure(ErrorCode::illegalFunctionCall, what);
}

static_assert(glyphBytes == std::size_t{cellPixels}, "a glyph fills its cell");

// Each function key's label takes this many columns of the key line.
constexpr int keySlotColumns = 8;

std::size_t interleavedOffset(int x, int y, int pixelsPerByte) {
    return graphicsRowOffset(y) + static_cast<std::size_t>(x / pixelsPerByte);
}

// Each bit of a font row becomes two set bits: pixel colour 3 in mode 1 memory.
constexpr std::array<std::uint16_t, 256> makeDoubledBits() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        unsigned doubled = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (b & (1U << bit)) {
                doubled |= 3U << (2 * bit);
            }
        }
        table[b] = static_cast<std::uint16_t>(doubled);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> doubledBits = makeDoubledBits();

// What row 25 shows while the key line is on: each function key's number and the start of its label.
constexpr const char* keyLabels[10] = {"LIST",    "RUN",  "LOAD\"", "SAVE\"", "CONT",
                                       ",\"LPT1", "TRON", "TROFF",  "KEY",    "SCREEN"};

} // namespace

Display::Display() {
    clearMemory();
}

void Display::setScreenMode(int mode) {
    switch (mode) {
    case 0:
        break; // keeps the column count of the mode before it
    case 1:
        columns_ = narrowColumns;
        break;
    case 2:
        columns_ = wideColumns;
        break;
    default:
        illegalFunctionCall("screen mode");
    }
    mode_ = mode;
    foreground_ = 7;
    textBackground_ = 0;
    resetAfterModeChange();
}

void Display::hideKeyLine() {
    if (!keyLineShown_) {
        return;
    }
    keyLineShown_ = false;
    const int row = cursorRow_;
    const int column = cursorColumn_;
    for (int c = 1; c <= columns_; ++c) {
        drawGlyph(textRows, c, ' ');
    }
    cursorRow_ = row;
    cursorColumn_ = column;
}

void Display::clearScreen() {
    resetAfterModeChange();
}

void Display::resetAfterModeChange() {
    clearMemory();
    cursorRow_ = 1;
    cursorColumn_ = 1;
    drawingColour_ = mode_ == 2 ? 1 : 3;
    penX_ = pixelWidth() / 2;
    penY_ = pixelHeight() / 2;
    if (keyLineShown_) {
        drawKeyLine();
    }
}

void Display::clearMemory() {
    if (mode_ == 0) {
        for (std::size_t i = 0; i + 1 < memory_.size(); i += 2) {
            memory_[i] = ' ';
            memory_[i + 1] = 0x07;
        }
    } else {
        memory_.fill(0);
    }
}

void Display::setColors(int backgroundOrInk, int paletteOrPaper) {
    if (mode_ == 1) {
        if (backgroundOrInk < 0 || backgroundOrInk > 15 || paletteOrPaper < 0 || paletteOrPaper > 255) {
            illegalFunctionCall("colour out of range");
        }
        background_ = backgroundOrInk;
        palette_ = paletteOrPaper & 1;
    } else if (mode_ == 0) {
        if (backgroundOrInk < 0 || backgroundOrInk > 31 || paletteOrPaper < 0 || paletteOrPaper > 15) {
            illegalFunctionCall("colour out of range");
        }
        foreground_ = backgroundOrInk;
        textBackground_ = paletteOrPaper;
    } else {
        illegalFunctionCall("colours in mode 2");
    }
}

void Display::plotPoint(int x, int y, int colour) {
    if (!isGraphics()) {
        illegalFunctionCall("plotting in text mode");
    }
    if (colour < 0) {
        illegalFunctionCall("negative colour");
    }
    const int top = mode_ == 2 ? 1 : 3;
    drawingColour_ = std::min(colour, top);
    penX_ = x;
    penY_ = y;
    setPixel(x, y, drawingColour_);
}

void Display::runDrawString(std::string_view drawString) {
    if (!isGraphics()) {
        illegalFunctionCall("drawing in text mode");
    }
    // A malformed string draws nothing at all rather than half a shape.
    if (!isValidDrawString(drawString)) {
        throw Failure(ErrorCode::illegalFunctionCall,
                      "DrawString \"" + std::string(drawString.substr(0, 64)) + "\"");
    }
    forEachDrawMove(drawString,
                    [this](const DrawMove& move) { stroke(move.dx, move.dy, move.count, move.draws); });
}

void Display::stroke(int dx, int dy, long long count, bool draw) {
    const long long x0 = penX_;
    const long long y0 = penY_;
    if (draw) {
        // Only the part of the line that lies on the screen is walked, so a huge count costs nothing.
        long long tMin = 0;
        long long tMax = count;
        auto clip = [&](long long start, int step, long long limit) {
            if (step == 0) {
                if (start < 0 || start >= limit) {
                    tMax = -1;
                }
                return;
            }
            const long long enter = step > 0 ? -start : start - (limit - 1);
            const long long leave = step > 0 ? limit - 1 - start : start;
            tMin = std::max(tMin, enter);
            tMax = std::min(tMax, leave);
        };
        clip(x0, dx, pixelWidth());
        clip(y0, dy, pixelHeight());
        for (long long t = tMin; t <= tMax; ++t) {
            setPixel(static_cast<int>(x0 + t * dx), static_cast<int>(y0 + t * dy), drawingColour_);
        }
    }
    penX_ = std::clamp(x0 + count * dx, -penLimit, penLimit);
    penY_ = std::clamp(y0 + count * dy, -penLimit, penLimit);
}

void Display::locate(int row, int column) {
    if (row < 1 || row > textRows || column < 1 || column > columns_) {
        illegalFunctionCall("text position outside the grid");
    }
    cursorRow_ = row;
    cursorColumn_ = column;
}

void Display::printText(std::string_view text) {
    for (char c : text) {
        putCharacter(static_cast<std::uint8_t>(c));
    }
}

void Display::printLine(std::string_view text) {
    printText(text);
    lineBreak();
}

void Display::putCharacter(std::uint8_t character) {
    // A cursor left past the last column by the previous character wraps only when there is more to write.
    if (cursorColumn_ > columns_) {
        lineBreak();
    }
    drawGlyph(cursorRow_, cursorColumn_, character);
    ++cursorColumn_;
}

void Display::lineBreak() {
    cursorColumn_ = 1;
    if (cursorRow_ >= lastScrollingRow) {
        scrollUp();
        cursorRow_ = lastScrollingRow;
    } else {
        ++cursorRow_;
    }
}

void Display::scrollUp() {
    if (mode_ == 0) {
        const std::size_t rowBytes = static_cast<std::size_t>(columns_) * textCellBytes;
        std::memmove(memory_.data(), memory_.data() + rowBytes, rowBytes * (lastScrollingRow - 1));
        for (int c = 1; c <= columns_; ++c) {
            drawGlyph(lastScrollingRow, c, ' ');
        }
        return;
    }
    const int lastPixelRow = lastScrollingRow * cellPixels - 1;
    for (int y = 0; y + cellPixels <= lastPixelRow; ++y) {
        std::memcpy(&memory_[graphicsRowOffset(y)], &memory_[graphicsRowOffset(y + cellPixels)],
                    graphicsRowBytes);
    }
    for (int y = lastPixelRow - cellPixels + 1; y <= lastPixelRow; ++y) {
        std::memset(&memory_[graphicsRowOffset(y)], 0, graphicsRowBytes);
    }
}

void Display::drawGlyph(int row, int column, std::uint8_t character) {
    if (mode_ == 0) {
        const std::size_t offset = cellOffset(row, column);
        memory_[offset] = character;
        memory_[offset + 1] = textAttribute();
        return;
    }
    // In the graphics modes a character replaces its whole cell, whatever colours are set: in mode 2 a
    // glyph row is one byte of memory, in mode 1 two bytes with every bit doubled into colour 3.
    const int top = (row - 1) * cellPixels;
    const int left = (column - 1) * cellPixels;
    for (int r = 0; r < cellPixels; ++r) {
        const std::uint8_t bits = glyphRow(character, r);
        if (mode_ == 2) {
            memory_[interleavedOffset(left, top + r, mode2PixelsPerByte)] = bits;
        } else {
            const std::uint16_t doubled = doubledBits[bits];
            const std::size_t at = interleavedOffset(left, top + r, mode1PixelsPerByte);
            memory_[at] = static_cast<std::uint8_t>(doubled >> 8);
            memory_[at + 1] = static_cast<std::uint8_t>(doubled & 0xFF);
        }
    }
}

void Display::drawKeyLine() {
    const int slots = columns_ / keySlotColumns;
    for (int c = 1; c <= columns_; ++c) {
        drawGlyph(textRows, c, ' ');
    }
    for (int k = 0; k < slots && k < 10; ++k) {
        const int start = k * keySlotColumns + 1;
        drawGlyph(textRows, start, static_cast<std::uint8_t>('0' + (k + 1) % 10));
        const std::string_view label = keyLabels[k];
        for (std::size_t i = 0; i < label.size() && i < 6; ++i) {
            drawGlyph(textRows, start + 1 + static_cast<int>(i), static_cast<std::uint8_t>(label[i]));
        }
    }
}

std::uint8_t Display::textAttribute() const {
    return static_cast<std::uint8_t>(((foreground_ & 0x10) << 3) | ((textBackground_ & 7) << 4) |
                                     (foreground_ & 0x0F));
}

void Display::storeByte(std::uint32_t linearAddress, std::uint8_t value) {
    if (linearAddress >= videoBaseAddress && linearAddress < videoBaseAddress + videoMemorySize) {
        memory_[linearAddress - videoBaseAddress] = value;
    }
}

std::uint8_t Display::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight() || mode_ == 0) {
        return 0;
    }
    if (mode_ == 2) {
        return (memory_[interleavedOffset(x, y, mode2PixelsPerByte)] >> (7 - (x & 7))) & 1;
    }
    return mode1Pixel(memory_, x, y);
}

void Display::setPixel(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight() || mode_ == 0) {
        return;
    }
    if (mode_ == 2) {
        std::uint8_t& byte = memory_[interleavedOffset(x, y, mode2PixelsPerByte)];
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        byte = static_cast<std::uint8_t>(colour ? (byte | bit) : (byte & ~bit));
        return;
    }
    std::uint8_t& byte = memory_[interleavedOffset(x, y, mode1PixelsPerByte)];
    const int shift = 6 - 2 * (x & 3);
    byte = static_cast<std::uint8_t>((byte & ~(3 << shift)) | ((colour & 3) << shift));
}

std::size_t Display::cellOffset(int row, int column) const {
    return (static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
            static_cast<std::size_t>(column - 1)) *
           textCellBytes;
}

std::uint8_t Display::cellCharacter(int row, int column) const {
    return memory_[cellOffset(row, column)];
}

std::uint8_t Display::cellAttribute(int row, int column) const {
    return memory_[cellOffset(row, column) + 1];
}

} // namespace kestovar::machine
