#pragma once

#include <optional>
#include <string>

namespace kestovar::frontends::terminal {

struct TerminalSize {
    int columns = 80;
    int rows = 24;
    // Pixels of one cell; a guess when the terminal does not say.
    int cellWidth = 8;
    int cellHeight = 16;
    bool cellSizeKnown = false;

    bool operator==(const TerminalSize&) const = default;
};

// Half blocks and character cells write the graphics screen's words as characters, so their picture must
// be at least as many columns wide as the screen has text columns, and tall enough that the rows of words
// find rows of their own.
inline constexpr int blockWordColumns = 40;
inline constexpr int blockWordRows = 20;

// Pictures drawn in pixels are read where they are at least this wide.
inline constexpr int legiblePixelWidth = 320;

// Pictures drawn in pixels are never made wider than this (a 4K screen across), however large the pane.
inline constexpr int maxPicturePixelWidth = 3840;

// Where a picture goes on the terminal, in cells counted from 1.
struct Placement {
    int row = 1;
    int column = 1;
    int columns = 0;
    int rows = 0;
    // Pictures drawn in pixels: their size on the screen.
    int pixelWidth = 0;
    int pixelHeight = 0;
    // Shown smaller than its own size, and the terminal size (in cells) that would show it sharp.
    bool reduced = false;
    int sharpColumns = 0;
    int sharpRows = 0;
    // Large enough for its text to be read, and the terminal size (in cells) it takes: half blocks at their
    // sharp size, kitty and sixel with a terminal pixel for each of the 320 screen pixels across, text
    // whole.
    bool legible = true;
    int legibleColumns = 0;
    int legibleRows = 0;
    // The row under the picture that names the screen, where the pane has one; 0 where it has none.
    int nameRow = 0;

    bool operator==(const Placement&) const = default;
};

// Half blocks: the largest area of the pane that shows the screen at the 4:3 of the monitor, by the shape of
// the terminal's cells, in its middle; a row under it is kept to name the screen where the pane would
// otherwise have none.
Placement blockPlacement(const TerminalSize& size);

// The smallest pane of cells of this size (its columns and rows aside) in which half blocks show the screen
// with its words, as a placement too small for it: reduced, and sharp at that size.
Placement smallestBlockPane(const TerminalSize& size);

// The largest picture, in pixels, that a terminal shows (xterm's sixel area); one larger is not drawn.
struct PictureLimit {
    int width = maxPicturePixelWidth;
    int height = maxPicturePixelWidth;

    bool operator==(const PictureLimit&) const = default;
};

// Kitty and sixel pictures: as large as fits at the 4:3 of the monitor, by the terminal's cell size, and
// within `limit`; a frame narrower than the picture counts as shown sharp. leaveLastRow keeps the bottom
// row free, so that drawing down to it cannot scroll the screen.
Placement imagePlacement(const TerminalSize& size, int frameWidth, bool leaveLastRow,
                         PictureLimit limit = {});

// The text screen, one character to a cell, cut where the terminal is smaller.
Placement textPlacement(const TerminalSize& size, int textColumns, int textRows);

// The line at the top of a pane whose placement cannot be read: the size it needs.
std::string smallPaneNotice(const Placement& placement);

// How a screen that is shown covers its placement's cells.
enum class Coverage {
    stretched,  // over exactly placement.columns x placement.rows cells: half blocks, kitty
    pixels,     // pixelWidth x pixelHeight of the terminal's pixels from the first cell: sixel
    characters, // one of the screen's 8x8 character cells to a terminal cell, cut where it ends: text
};

struct ScreenPixel {
    int x = 0;
    int y = 0;

    bool operator==(const ScreenPixel&) const = default;
};

// The pixel of a screen of screenWidth x screenHeight under the middle of the terminal's cell at (row,
// column), counted from 1, where the screen is shown with this placement; nothing beside it.
std::optional<ScreenPixel> screenPixelUnder(const Placement& placement, Coverage coverage,
                                            const TerminalSize& size, int screenWidth, int screenHeight,
                                            int row, int column);

} // namespace kestovar::frontends::terminal
