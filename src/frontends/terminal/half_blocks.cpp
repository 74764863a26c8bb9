#include "frontends/terminal/half_blocks.h"

#include "frontends/terminal/cell_grid.h"
#include <algorithm>
#include <cstddef>
#include <utility>

namespace kestovar::frontends::terminal {

namespace {

// The frame's colours, the rarest first. A screen has a handful of colours, so a list will do.
std::vector<std::uint32_t> coloursByRarity(const Frame& frame) {
    std::vector<std::pair<std::size_t, std::uint32_t>> counts;
    for (const std::uint32_t pixel : frame.pixels) {
        auto found = std::find_if(counts.begin(), counts.end(),
                                  [pixel](const auto& count) { return count.second == pixel; });
        if (found == counts.end()) {
            counts.emplace_back(0, pixel);
            found = counts.end() - 1;
        }
        ++found->first;
    }
    std::sort(counts.begin(), counts.end());
    std::vector<std::uint32_t> colours;
    colours.reserve(counts.size());
    for (const auto& count : counts) {
        colours.push_back(count.second);
    }
    return colours;
}

// The source span [first, last) of target pixel i of `to`, out of `from`: never empty; where the frame is
// enlarged, the one pixel under the target's middle.
std::pair<int, int> spanOf(int i, int to, int from) {
    if (to >= from) {
        const auto nearest = static_cast<int>((2LL * i + 1) * from / (2LL * to));
        return {nearest, nearest + 1};
    }
    const auto first = static_cast<int>(static_cast<long long>(i) * from / to);
    const auto last = static_cast<int>(static_cast<long long>(i + 1) * from / to);
    return {first, std::max(first + 1, last)};
}

// The colour a share of more than one colour takes: its most colour (of as many, the one commoner in the
// whole frame) gives way to any other there, the rarest in the whole frame first.
std::size_t colourOfMixedShare(const std::vector<std::uint16_t>& rank, std::size_t frameWidth, int left,
                               int right, int top, int bottom, std::vector<int>& counts) {
    std::fill(counts.begin(), counts.end(), 0);
    for (int sy = top; sy < bottom; ++sy) {
        const std::uint16_t* row = &rank[static_cast<std::size_t>(sy) * frameWidth];
        for (int sx = left; sx < right; ++sx) {
            ++counts[row[sx]];
        }
    }
    std::size_t most = 0;
    for (std::size_t r = 0; r < counts.size(); ++r) {
        if (counts[r] >= counts[most]) {
            most = r;
        }
    }
    for (std::size_t r = 0; r < counts.size(); ++r) {
        if (counts[r] > 0 && r != most) {
            return r;
        }
    }
    return most;
}

} // namespace

Frame resampleKeepingLines(const Frame& frame, int width, int height) {
    Frame scaled;
    scaled.width = std::max(0, width);
    scaled.height = std::max(0, height);
    scaled.pixels.resize(static_cast<std::size_t>(scaled.width) * static_cast<std::size_t>(scaled.height));
    if (frame.width <= 0 || frame.height <= 0) {
        return scaled;
    }
    const std::vector<std::uint32_t> rarity = coloursByRarity(frame);
    // Each pixel's colour as its place in that order; pixels of a colour come in runs.
    std::vector<std::uint16_t> rank(frame.pixels.size());
    std::uint32_t last = rarity.empty() ? 0 : rarity[0];
    std::uint16_t lastRank = 0;
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        if (frame.pixels[i] != last) {
            last = frame.pixels[i];
            // A frame of more colours than that shares the last place among the rarest.
            lastRank = static_cast<std::uint16_t>(std::min<std::ptrdiff_t>(
                std::find(rarity.begin(), rarity.end(), last) - rarity.begin(), 0xFFFF));
        }
        rank[i] = lastRank;
    }
    std::vector<std::pair<int, int>> columns(static_cast<std::size_t>(scaled.width));
    for (int x = 0; x < scaled.width; ++x) {
        columns[static_cast<std::size_t>(x)] = spanOf(x, scaled.width, frame.width);
    }
    const auto frameWidth = static_cast<std::size_t>(frame.width);
    std::vector<int> counts(std::min<std::size_t>(rarity.size(), 0x10000));
    for (int y = 0; y < scaled.height; ++y) {
        const auto [top, bottom] = spanOf(y, scaled.height, frame.height);
        for (int x = 0; x < scaled.width; ++x) {
            const auto [left, right] = columns[static_cast<std::size_t>(x)];
            const std::size_t first =
                rank[static_cast<std::size_t>(top) * frameWidth + static_cast<std::size_t>(left)];
            bool plain = true; // the share is of one colour, as most are
            for (int sy = top; sy < bottom && plain; ++sy) {
                const std::uint16_t* row = &rank[static_cast<std::size_t>(sy) * frameWidth];
                for (int sx = left; sx < right; ++sx) {
                    plain = plain && row[sx] == first;
                }
            }
            std::size_t chosen = first;
            if (!plain) {
                chosen = colourOfMixedShare(rank, frameWidth, left, right, top, bottom, counts);
            }
            scaled.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(scaled.width) +
                          static_cast<std::size_t>(x)] = rarity[chosen];
        }
    }
    return scaled;
}

BlockGrid blockGridOf(const Frame& frame, int columns, int rows) {
    const Frame scaled = resampleKeepingLines(frame, columns, rows * 2);
    BlockGrid grid;
    grid.columns = columns;
    grid.rows = rows;
    grid.top.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    grid.bottom.resize(grid.top.size());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            grid.top[grid.index(c, r)] = scaled.at(c, 2 * r);
            grid.bottom[grid.index(c, r)] = scaled.at(c, 2 * r + 1);
        }
    }
    return grid;
}

CellGrid cellsOf(const BlockGrid& grid, ColourDepth depth) {
    CellGrid cells(grid.columns, grid.rows);
    for (std::size_t i = 0; i < cells.cells.size(); ++i) {
        cells.cells[i] = blockCell(wireColour(grid.top[i], depth), wireColour(grid.bottom[i], depth));
    }
    return cells;
}

std::string encodeHalfBlocks(const BlockGrid& grid, const BlockGrid* before, int row, int column,
                             ColourDepth depth) {
    if (before && (before->columns != grid.columns || before->rows != grid.rows)) {
        before = nullptr;
    }
    const CellGrid cells = cellsOf(grid, depth);
    if (!before) {
        return encodeCells(cells, nullptr, row, column, depth);
    }
    const CellGrid shown = cellsOf(*before, depth);
    return encodeCells(cells, &shown, row, column, depth);
}

} // namespace kestovar::frontends::terminal
