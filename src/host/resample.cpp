#include "host/resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kestovar::host {

namespace {

// A black frame of the size, to be filled.
Frame blankFrame(int width, int height) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return frame;
}

// How much of each source pixel one target pixel covers along one axis, counted in 1/targetSize of a source
// pixel: target pixel i spans [i * sourceSize, (i + 1) * sourceSize) and source pixel j spans
// [j * targetSize, (j + 1) * targetSize) in those units, so the overlaps are whole numbers that add up to
// sourceSize for every target pixel.
struct Share {
    int source;
    long long weight;
};

std::vector<std::vector<Share>> sharesOf(int sourceSize, int targetSize) {
    std::vector<std::vector<Share>> shares(static_cast<std::size_t>(targetSize));
    for (int i = 0; i < targetSize; ++i) {
        const long long begin = static_cast<long long>(i) * sourceSize;
        const long long end = begin + sourceSize;
        for (long long j = begin / targetSize; j * targetSize < end; ++j) {
            const long long from = std::max(begin, j * targetSize);
            const long long to = std::min(end, (j + 1) * targetSize);
            if (to > from) {
                shares[static_cast<std::size_t>(i)].push_back(Share{static_cast<int>(j), to - from});
            }
        }
    }
    return shares;
}

// Linear filtering along one axis: target pixel i samples the source at (i + 0.5) * sourceSize / targetSize
// - 0.5, between two neighbours, held at the edges.
struct Tap {
    int first;
    int second;
    double weightOfSecond;
};

std::vector<Tap> tapsOf(int sourceSize, int targetSize) {
    std::vector<Tap> taps(static_cast<std::size_t>(targetSize));
    const double step = static_cast<double>(sourceSize) / targetSize;
    for (int i = 0; i < targetSize; ++i) {
        const double at = std::clamp((i + 0.5) * step - 0.5, 0.0, sourceSize - 1.0);
        const int first = static_cast<int>(at);
        taps[static_cast<std::size_t>(i)] = Tap{first, std::min(first + 1, sourceSize - 1), at - first};
    }
    return taps;
}

std::uint32_t blend(std::uint32_t a, std::uint32_t b, double weightOfB) {
    std::uint32_t pixel = 0;
    for (const int shift : {16, 8, 0}) {
        const double mixed = ((a >> shift) & 0xFF) * (1.0 - weightOfB) + ((b >> shift) & 0xFF) * weightOfB;
        pixel |= static_cast<std::uint32_t>(std::lround(mixed)) << shift;
    }
    return pixel;
}

// Bilinear filtering, across then down. Rounding each pass is a little off the exact value, which no eye
// sees.
Frame resampleLinear(const Frame& frame, int width, int height) {
    const auto across = tapsOf(frame.width, width);
    const auto down = tapsOf(frame.height, height);
    Frame wide = blankFrame(width, frame.height);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Tap& tap = across[static_cast<std::size_t>(x)];
            wide.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)] =
                blend(frame.at(tap.first, y), frame.at(tap.second, y), tap.weightOfSecond);
        }
    }
    Frame out = blankFrame(width, height);
    for (int y = 0; y < height; ++y) {
        const Tap& tap = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] =
                blend(wide.at(x, tap.first), wide.at(x, tap.second), tap.weightOfSecond);
        }
    }
    return out;
}

} // namespace

Frame resampleArea(const Frame& frame, int width, int height) {
    if (width == frame.width && height == frame.height) {
        return frame;
    }
    Frame out = blankFrame(width, height);
    if (frame.width <= 0 || frame.height <= 0 || width <= 0 || height <= 0) {
        return out;
    }
    const auto across = sharesOf(frame.width, width);
    const auto down = sharesOf(frame.height, height);
    // Across first, keeping the sums whole, then down; one rounding to the nearest value at the end.
    using Sums = std::array<long long, 3>;
    std::vector<Sums> wide(static_cast<std::size_t>(width) * static_cast<std::size_t>(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < width; ++x) {
            Sums& sum = wide[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)];
            for (const Share& column : across[static_cast<std::size_t>(x)]) {
                const std::uint32_t pixel = frame.at(column.source, y);
                sum[0] += column.weight * ((pixel >> 16) & 0xFF);
                sum[1] += column.weight * ((pixel >> 8) & 0xFF);
                sum[2] += column.weight * (pixel & 0xFF);
            }
        }
    }
    const long long total = static_cast<long long>(frame.width) * frame.height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Sums sum{};
            for (const Share& row : down[static_cast<std::size_t>(y)]) {
                const Sums& part =
                    wide[static_cast<std::size_t>(row.source) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)];
                for (std::size_t c = 0; c < sum.size(); ++c) {
                    sum[c] += row.weight * part[c];
                }
            }
            std::uint32_t pixel = 0;
            for (const long long channel : sum) {
                pixel = (pixel << 8) | static_cast<std::uint32_t>((channel + total / 2) / total);
            }
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = pixel;
        }
    }
    return out;
}

Frame resampleNearest(const Frame& frame, int width, int height) {
    if (width == frame.width && height == frame.height) {
        return frame;
    }
    Frame out = blankFrame(width, height);
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        columns[static_cast<std::size_t>(x)] = static_cast<int>((2LL * x + 1) * frame.width / (2LL * width));
    }
    int previous = -1;
    for (int y = 0; y < height; ++y) {
        const auto sy = static_cast<int>((2LL * y + 1) * frame.height / (2LL * height));
        std::uint32_t* row = &out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
        if (sy == previous) {
            // Enlarged, most rows repeat the one above: copied whole, not looked up again.
            std::copy(row - width, row, row);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            row[x] = frame.at(columns[static_cast<std::size_t>(x)], sy);
        }
        previous = sy;
    }
    return out;
}

Frame resampleSharp(const Frame& frame, int width, int height) {
    if (frame.width <= 0 || frame.height <= 0 || width <= 0 || height <= 0) {
        return resampleArea(frame, width, height);
    }
    const int across = std::max(1, width / frame.width);
    const int down = std::max(1, height / frame.height);
    Frame prescaled = resampleNearest(frame, frame.width * across, frame.height * down);
    if (prescaled.width == width && prescaled.height == height) {
        return prescaled;
    }
    return resampleLinear(prescaled, width, height);
}

} // namespace kestovar::host
