#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestovar::host {

// The largest picture made from a screen, each way: a scaled screenshot, the window's picture. Past it a
// picture costs memory out of all proportion to what it shows (20000x20000 pixels are 1.6 GB).
inline constexpr int largestPictureSide = 4096;

// A picture of 0xRRGGBB pixels, row by row: what a screen shows, what a PNG holds, what a resampler makes.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

} // namespace kestovar::host
