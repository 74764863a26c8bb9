#include "frontends/terminal/damage.h"

#include <algorithm>

namespace kestovar::frontends::terminal {

std::vector<PixelRect> changedRects(const Frame& before, const Frame& after, int tileWidth, int tileHeight) {
    std::vector<PixelRect> rects;
    const int tilesDown = (after.height + tileHeight - 1) / tileHeight;
    bool open = false;
    int openFirst = 0;
    int openLast = 0;
    int openTop = 0;
    const auto close = [&](int endTileRow) {
        if (!open) {
            return;
        }
        const int x = openFirst * tileWidth;
        const int y = openTop * tileHeight;
        rects.push_back(PixelRect{x, y, std::min(after.width, (openLast + 1) * tileWidth) - x,
                                  std::min(after.height, endTileRow * tileHeight) - y});
        open = false;
    };
    for (int ty = 0; ty < tilesDown; ++ty) {
        int first = -1;
        int last = -1;
        const int y0 = ty * tileHeight;
        const int y1 = std::min(after.height, y0 + tileHeight);
        for (int y = y0; y < y1; ++y) {
            const auto rowStart = static_cast<std::ptrdiff_t>(y) * after.width;
            if (std::equal(after.pixels.begin() + rowStart, after.pixels.begin() + rowStart + after.width,
                           before.pixels.begin() + rowStart)) {
                continue; // most rows are as they were: one comparison of the whole row
            }
            for (int x = 0; x < after.width; ++x) {
                if (before.at(x, y) != after.at(x, y)) {
                    const int tile = x / tileWidth;
                    first = first < 0 ? tile : std::min(first, tile);
                    last = std::max(last, tile);
                    x = (tile + 1) * tileWidth - 1; // the rest of this tile needs no look
                }
            }
        }
        if (first < 0) {
            close(ty);
            continue;
        }
        if (open && first <= openLast + 1 && last + 1 >= openFirst) {
            openFirst = std::min(openFirst, first);
            openLast = std::max(openLast, last);
            continue;
        }
        close(ty);
        open = true;
        openFirst = first;
        openLast = last;
        openTop = ty;
    }
    close(tilesDown);
    return rects;
}

PixelRect tightened(const Frame& before, const Frame& after, const PixelRect& rect) {
    int left = rect.x + rect.width;
    int right = rect.x - 1;
    int top = rect.y + rect.height;
    int bottom = rect.y - 1;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            if (before.at(x, y) != after.at(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left) {
        return rect;
    }
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

PixelRect unionOf(const PixelRect& a, const PixelRect& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    return PixelRect{left, top, right - left, bottom - top};
}

} // namespace kestovar::frontends::terminal
