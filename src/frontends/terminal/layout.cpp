#include "frontends/terminal/layout.h"

#include "machine/font.h"

#include <algorithm>

namespace kestovar::frontends::terminal {

namespace {

int ceilDiv(long long a, long long b) {
    return static_cast<int>((a + b - 1) / b);
}

void centre(Placement& placement, int columns, int rows) {
    placement.column = (columns - placement.columns) / 2 + 1;
    placement.row = (rows - placement.rows) / 2 + 1;
}

// The half blocks' placement, without what a pane too small for it would need.
Placement blocksIn(const TerminalSize& size) {
    Placement placement;
    const long long cellWidth = std::max(1, size.cellWidth);
    const long long cellHeight = std::max(1, size.cellHeight);
    const int columns = std::max(1, size.columns);
    const int rows = std::max(1, size.rows);
    // The 4:3 area of the whole pane, in the terminal's pixels; if it takes every row, one is left for
    // the name.
    long long height = std::min(rows * cellHeight, columns * cellWidth * 3 / 4);
    if (rows >= 2 && height > (rows - 1) * cellHeight) {
        height = (rows - 1) * cellHeight;
    }
    const long long width = height * 4 / 3;
    placement.columns = std::clamp(static_cast<int>(width / cellWidth), 1, columns);
    placement.rows = std::clamp(static_cast<int>(height / cellHeight), 1, rows);
    placement.legible = placement.columns >= blockWordColumns && placement.rows >= blockWordRows;
    // Below the picture and the name together in the middle of the pane.
    const bool named = placement.rows < rows;
    placement.column = (columns - placement.columns) / 2 + 1;
    placement.row = (rows - placement.rows - (named ? 1 : 0)) / 2 + 1;
    placement.nameRow = named ? placement.row + placement.rows : 0;
    return placement;
}

} // namespace

Placement blockPlacement(const TerminalSize& size) {
    Placement placement = blocksIn(size);
    const Placement needed = smallestBlockPane(size);
    placement.legibleColumns = needed.sharpColumns;
    placement.legibleRows = needed.sharpRows;
    return placement;
}

Placement smallestBlockPane(const TerminalSize& size) {
    const long long cellWidth = std::max(1, size.cellWidth);
    const long long cellHeight = std::max(1, size.cellHeight);
    // The picture's height in pixels for its rows of words, and for its columns at 4:3.
    const long long height =
        std::max<long long>(blockWordRows * cellHeight, ceilDiv(blockWordColumns * cellWidth * 3, 4));
    TerminalSize pane = size;
    pane.rows = ceilDiv(height, cellHeight) + 1;
    pane.columns = std::max(blockWordColumns, ceilDiv(height * 4, 3 * cellWidth));
    // The rounding of the 4:3 area may want a column or a row more.
    for (int more = 0; more < 4 && !blocksIn(pane).legible; ++more) {
        ++pane.columns;
        ++pane.rows;
    }
    Placement placement;
    placement.reduced = true;
    placement.sharpColumns = pane.columns;
    placement.sharpRows = pane.rows;
    return placement;
}

Placement imagePlacement(const TerminalSize& size, int frameWidth, bool leaveLastRow, PictureLimit limit) {
    Placement placement;
    const int cellWidth = std::max(1, size.cellWidth);
    const int cellHeight = std::max(1, size.cellHeight);
    const int columns = std::max(1, size.columns);
    const int rows = std::max(1, leaveLastRow ? size.rows - 1 : size.rows);
    const long long areaWidth = std::min<long long>(static_cast<long long>(columns) * cellWidth,
                                                    std::clamp(limit.width, 1, maxPicturePixelWidth));
    const long long areaHeight = std::min<long long>(static_cast<long long>(rows) * cellHeight,
                                                     std::clamp(limit.height, 1, maxPicturePixelWidth));
    long long width = areaWidth;
    long long height = width * 3 / 4;
    if (height > areaHeight) {
        height = areaHeight;
        width = areaHeight * 4 / 3;
    }
    placement.pixelWidth = static_cast<int>(std::max(1LL, width));
    placement.pixelHeight = static_cast<int>(std::max(1LL, height));
    placement.columns = std::clamp(ceilDiv(placement.pixelWidth, cellWidth), 1, columns);
    placement.rows = std::clamp(ceilDiv(placement.pixelHeight, cellHeight), 1, rows);
    placement.reduced = placement.pixelWidth < frameWidth;
    placement.sharpColumns = ceilDiv(frameWidth, cellWidth);
    placement.sharpRows = ceilDiv(frameWidth * 3LL / 4, cellHeight) + (leaveLastRow ? 1 : 0);
    const int legibleWidth = std::min(frameWidth, legiblePixelWidth);
    placement.legible = placement.pixelWidth >= legibleWidth;
    placement.legibleColumns = ceilDiv(legibleWidth, cellWidth);
    placement.legibleRows = ceilDiv(legibleWidth * 3LL / 4, cellHeight) + (leaveLastRow ? 1 : 0);
    centre(placement, columns, rows);
    return placement;
}

Placement textPlacement(const TerminalSize& size, int textColumns, int textRows) {
    Placement placement;
    const int columns = std::max(1, size.columns);
    const int rows = std::max(1, size.rows);
    placement.columns = std::min(textColumns, columns);
    placement.rows = std::min(textRows, rows);
    placement.reduced = placement.columns < textColumns || placement.rows < textRows;
    placement.sharpColumns = textColumns;
    placement.sharpRows = textRows;
    placement.legible = !placement.reduced;
    placement.legibleColumns = textColumns;
    placement.legibleRows = textRows;
    centre(placement, columns, rows);
    return placement;
}

std::string smallPaneNotice(const Placement& placement) {
    return "Pane too small: needs " + std::to_string(placement.legibleColumns) + "x" +
           std::to_string(placement.legibleRows) + " cells";
}

std::optional<ScreenPixel> screenPixelUnder(const Placement& placement, Coverage coverage,
                                            const TerminalSize& size, int screenWidth, int screenHeight,
                                            int row, int column) {
    const long long across = column - placement.column;
    const long long down = row - placement.row;
    if (across < 0 || down < 0 || across >= placement.columns || down >= placement.rows || screenWidth <= 0 ||
        screenHeight <= 0) {
        return std::nullopt;
    }
    switch (coverage) {
    case Coverage::stretched:
        // The middle of the cell, in halves of a cell, scaled to the screen.
        return ScreenPixel{static_cast<int>((2 * across + 1) * screenWidth / (2LL * placement.columns)),
                           static_cast<int>((2 * down + 1) * screenHeight / (2LL * placement.rows))};
    case Coverage::pixels: {
        const long long cellWidth = std::max(1, size.cellWidth);
        const long long cellHeight = std::max(1, size.cellHeight);
        const long long x = across * cellWidth + cellWidth / 2;
        const long long y = down * cellHeight + cellHeight / 2;
        if (x >= placement.pixelWidth || y >= placement.pixelHeight) {
            return std::nullopt;
        }
        return ScreenPixel{static_cast<int>(x * screenWidth / placement.pixelWidth),
                           static_cast<int>(y * screenHeight / placement.pixelHeight)};
    }
    case Coverage::characters: {
        // A character cell of the screen is a glyph: eight rows of eight pixels.
        constexpr auto cell = static_cast<long long>(machine::glyphBytes);
        const long long x = across * cell + cell / 2;
        const long long y = down * cell + cell / 2;
        if (x >= screenWidth || y >= screenHeight) {
            return std::nullopt;
        }
        return ScreenPixel{static_cast<int>(x), static_cast<int>(y)};
    }
    }
    return std::nullopt;
}

} // namespace kestovar::frontends::terminal
