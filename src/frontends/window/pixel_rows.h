#pragma once

#include <array>
#include <cstdint>

namespace kestovar::frontends::window {

// Rows of 0xRRGGBB pixels worked a channel at a time, several pixels to an instruction where the
// processor can: the steps of the CRT look that touch every pixel of the window.

// The grille's weights of one window row, 0 to 255 for red, green and blue, for each of its three columns.
using RowWeights = std::array<std::array<std::uint8_t, 3>, 3>;

// Two pixels mixed, the second's weight out of 128, each channel truncated as SDL's linear stretch does.
std::uint32_t mixPixels(std::uint32_t first, std::uint32_t second, std::uint32_t weight);
// A picture's pixel under one column's weights, with the glow added, each channel at most 255.
std::uint32_t lightPixel(std::uint32_t picture, const std::array<std::uint8_t, 3>& weights,
                         std::uint32_t glow);

// out[i] = mixPixels(first[i], second[i], weight) for `count` pixels.
void mixRows(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t weight,
             std::uint32_t* out, int count);
// out[i] = lightPixel(picture[i], weights[(phase + i) % 3], glow[i]) for `count` pixels: the first pixel is
// in the grille's column `phase`.
void lightRow(const std::uint32_t* picture, const std::uint32_t* glow, const RowWeights& weights, int phase,
              std::uint32_t* out, int count);

} // namespace kestovar::frontends::window
