#include "frontends/window/pixel_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kestovar::frontends::window {

namespace {

// Four pixels, a byte a channel (on a little-endian processor blue, green, red and the unused top byte,
// as 0xRRGGBB lies in memory), and the same widened to sixteen bits a channel so that products fit. The
// compilers lower these to the processor's vector instructions, or to plain ones where it has none.
using Quad = std::uint8_t __attribute__((vector_size(16)));
using WideQuad = std::uint16_t __attribute__((vector_size(32)));
constexpr int quadPixels = 4;
// The grille repeats every three columns: three quads hold its weights for twelve pixels.
constexpr int grilleColumns = 3;
constexpr int patternPixels = quadPixels * grilleColumns;

constexpr std::uint32_t weightOne = 128;

// The byte of a pixel in memory that holds the channel at `shift` in its word.
constexpr int byteOf(int shift) {
    return std::endian::native == std::endian::little ? shift / 8 : 3 - shift / 8;
}

// Widened and narrowed through references: a vector of 32 bytes passed by value would be passed
// differently with and without AVX.
void load(const std::uint32_t* pixels, WideQuad& channels) {
    Quad bytes;
    std::memcpy(&bytes, pixels, sizeof bytes);
    channels = __builtin_convertvector(bytes, WideQuad);
}

void store(std::uint32_t* pixels, const WideQuad& channels) {
    const Quad bytes = __builtin_convertvector(channels, Quad);
    std::memcpy(pixels, &bytes, sizeof bytes);
}

void splat(std::uint32_t value, WideQuad& channels) {
    channels = WideQuad{} + static_cast<std::uint16_t>(value);
}

std::uint32_t channel(std::uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFFU;
}

} // namespace

std::uint32_t mixPixels(std::uint32_t first, std::uint32_t second, std::uint32_t weight) {
    // Red and blue share one multiplication, their sums too far apart to meet.
    const std::uint32_t keep = weightOne - weight;
    const std::uint32_t redBlue =
        (((first & 0xFF00FFU) * keep + (second & 0xFF00FFU) * weight) >> 7) & 0xFF00FFU;
    const std::uint32_t green = (((first & 0xFF00U) * keep + (second & 0xFF00U) * weight) >> 7) & 0xFF00U;
    return redBlue | green;
}

std::uint32_t lightPixel(std::uint32_t picture, const std::array<std::uint8_t, 3>& weights,
                         std::uint32_t glow) {
    const auto lit = [&](int shift, std::size_t c) {
        const std::uint32_t value =
            ((channel(picture, shift) * (weights[c] + 1U)) >> 8) + channel(glow, shift);
        return std::min<std::uint32_t>(value, 255);
    };
    return (lit(16, 0) << 16) | (lit(8, 1) << 8) | lit(0, 2);
}

void mixRows(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t weight,
             std::uint32_t* out, int count) {
    WideQuad keep;
    WideQuad take;
    splat(weightOne - weight, keep);
    splat(weight, take);
    int i = 0;
    for (; i + quadPixels <= count; i += quadPixels) {
        WideQuad a;
        WideQuad b;
        load(first + i, a);
        load(second + i, b);
        const WideQuad mixed = (a * keep + b * take) >> 7;
        store(out + i, mixed);
    }
    for (; i < count; ++i) {
        out[i] = mixPixels(first[i], second[i], weight);
    }
}

void lightRow(const std::uint32_t* picture, const std::uint32_t* glow, const RowWeights& weights, int phase,
              std::uint32_t* out, int count) {
    // Each channel's weight plus one, so that 255 keeps the channel whole after the shift by 8; the
    // top byte's weight is 0.
    std::array<WideQuad, grilleColumns> pattern{};
    for (int pixel = 0; pixel < patternPixels; ++pixel) {
        const auto& w = weights[static_cast<std::size_t>((phase + pixel) % grilleColumns)];
        WideQuad& quad = pattern[static_cast<std::size_t>(pixel / quadPixels)];
        const int lane = (pixel % quadPixels) * 4;
        quad[lane + byteOf(16)] = static_cast<std::uint16_t>(w[0] + 1U);
        quad[lane + byteOf(8)] = static_cast<std::uint16_t>(w[1] + 1U);
        quad[lane + byteOf(0)] = static_cast<std::uint16_t>(w[2] + 1U);
    }
    WideQuad full;
    splat(255, full);
    int i = 0;
    for (; i + patternPixels <= count; i += patternPixels) {
        for (int q = 0; q < grilleColumns; ++q) {
            const int at = i + q * quadPixels;
            WideQuad shade;
            WideQuad light;
            load(picture + at, shade);
            load(glow + at, light);
            const WideQuad lit = ((shade * pattern[static_cast<std::size_t>(q)]) >> 8) + light;
            const WideQuad clamped = lit < full ? lit : full;
            store(out + at, clamped);
        }
    }
    for (; i < count; ++i) {
        out[i] =
            lightPixel(picture[i], weights[static_cast<std::size_t>((phase + i) % grilleColumns)], glow[i]);
    }
}

} // namespace kestovar::frontends::window
