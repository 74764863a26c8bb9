#pragma once

#include "frontends/common/frame.h"

#include <vector>

namespace kestovar::frontends::terminal {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Where two frames of the same size differ, in tiles of tileWidth x tileHeight pixels: for each row of
// tiles the span from its first to its last changed tile, and spans of consecutive rows that overlap or
// touch joined into one rectangle. Rectangles are cut to the frame; none when the frames are equal.
std::vector<PixelRect> changedRects(const Frame& before, const Frame& after, int tileWidth, int tileHeight);

// The smallest rectangle within `rect` that holds every pixel in which the frames differ there; `rect`
// itself where they do not differ in it.
PixelRect tightened(const Frame& before, const Frame& after, const PixelRect& rect);

// The rectangle that covers both.
PixelRect unionOf(const PixelRect& a, const PixelRect& b);

} // namespace kestovar::frontends::terminal
