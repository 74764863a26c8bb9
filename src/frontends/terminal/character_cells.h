#pragma once

#include "frontends/common/frame.h"
#include "frontends/terminal/cell_grid.h"
#include "machine/screen_text.h"

#include <optional>
#include <vector>

namespace kestovar::frontends::terminal {

// Which pixel rows of the screen one terminal row shows: a row of the screen's 8x8 character cells, or,
// where the pane is short of rows, a share of a run of rows that hold no character, pressed together.
struct ShownRow {
    int top = 0;             // the first pixel row
    int bottom = 0;          // one past the last
    bool characters = false; // the row of character cells starting at `top`, whose characters are shown
};

// The rows of the screen in a pane of `paneRows`: a terminal row for each row of character cells where
// the pane has the rows; else the longest run of rows that show only picture is pressed into fewer, to at
// most half its rows. Nothing where the pane is shorter than that.
std::optional<std::vector<ShownRow>> shownRowsFor(const machine::ScreenText& characters, int paneRows);

// The screen a terminal cell for each 8x8 cell across: the cells that hold a character of the font as
// that character in its colours, the rest as two half-block pixels, each the average of its share of
// the cell's pixels.
CellGrid characterCellsOf(const Frame& frame, const machine::ScreenText& characters,
                          const std::vector<ShownRow>& rows, ColourDepth depth);

// The colours of the character cell whose top left pixel is (x0, y0), shown as `character`: its ink where
// the glyph has a dot, its paper where it has none (either, where the glyph has only one of them).
struct CellColours {
    std::uint32_t ink = 0;
    std::uint32_t paper = 0;
};
CellColours coloursOfCharacter(const Frame& frame, std::uint8_t character, int x0, int y0);

// Where something was drawn over the screen's pixels (`before`) in `after`, the cells it touched read
// again from `after`: a cell of one or two colours that are a glyph of the font reads as its character.
void rereadChangedCells(const Frame& before, const Frame& after, machine::ScreenText& characters);

} // namespace kestovar::frontends::terminal
