#pragma once

#include "frontends/terminal/colours.h"
#include "machine/display.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestovar::frontends::terminal {

struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
    bool operator==(const TextCell&) const = default;
};

// The text screen of mode 0, copied out of the display memory.
struct TextScreen {
    int columns = 80;
    int rows = machine::textRows;
    std::vector<TextCell> cells;
    int cursorRow = 1;
    int cursorColumn = 1;

    const TextCell& at(int row, int column) const { // from 1
        return cells[static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(column - 1)];
    }
    bool operator==(const TextScreen&) const = default;
};

TextScreen textScreenOf(const machine::Display& display);

// The screen as text in its colours, code page 437 shown as Unicode, with its top left cell at (row,
// column) of the terminal and cut to visibleColumns x visibleRows. With `before`, the screen of the same
// size the terminal shows there now, only the cells that differ are sent.
std::string encodeTextScreen(const TextScreen& screen, const TextScreen* before, int row, int column,
                             int visibleColumns, int visibleRows, ColourDepth depth);

// The screen written out as lines of ordinary output from the cursor on, for the terminal's normal screen
// after the run, and the cursor left where the screen's cursor is. Cells in the console's plain light grey
// on black are written in the terminal's own colours, so that they read like any program's output;
// plain blanks at the ends of rows, and plain rows below the cursor, are left out. In a pane of
// paneColumns the screen stands in the middle, as it did while the program ran (a cursor at the start of a
// row stays at the start of the pane's row); in a narrower one, at most paneColumns columns are written.
std::string encodeTextAsOutput(const TextScreen& screen, int paneColumns, ColourDepth depth);

} // namespace kestovar::frontends::terminal
