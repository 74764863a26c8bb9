#pragma once

#include "frontends/common/frame.h"
#include "frontends/terminal/cell_grid.h"
#include "frontends/terminal/colours.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestovar::frontends::terminal {

// A picture in terminal cells, each cell two pixels high: the upper one is drawn as the foreground of
// "▀", the lower one as its background.
struct BlockGrid {
    int columns = 0;
    int rows = 0;
    std::vector<std::uint32_t> top;
    std::vector<std::uint32_t> bottom;

    std::size_t index(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
               static_cast<std::size_t>(column);
    }
    bool operator==(const BlockGrid&) const = default;
};

// The frame brought to width x height pixels so that its thin lines stay: each pixel takes, of the colours
// in its share of the frame other than the one that covers most of it, the one the whole frame has least
// of; the share's commonest colour only where it has no other. A one-pixel border across an area, or a small
// marker, is never the most of a share it crosses, so it outlives any reduction, and a marker over a border
// keeps its colour, being the rarer. Where the frame is enlarged, each pixel is its nearest.
Frame resampleKeepingLines(const Frame& frame, int width, int height);

// The frame brought to columns x (2 * rows) pixels, keeping its lines, and cut into cells.
BlockGrid blockGridOf(const Frame& frame, int columns, int rows);

// The grid as terminal cells with their colours at this depth.
CellGrid cellsOf(const BlockGrid& grid, ColourDepth depth);

// The bytes that draw the grid with its top left cell at (row, column) of the terminal, counted from 1.
// With `before`, the grid of the same size the terminal shows there now, only the cells that differ are
// sent. The colours are left as the last cell needs them.
std::string encodeHalfBlocks(const BlockGrid& grid, const BlockGrid* before, int row, int column,
                             ColourDepth depth);

} // namespace kestovar::frontends::terminal
