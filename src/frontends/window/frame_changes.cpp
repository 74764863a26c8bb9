#include "frontends/window/frame_changes.h"

#include <algorithm>
#include <cstddef>

namespace kestovar::frontends::window {

std::vector<Rect> changedBands(const Frame& before, const Frame& after) {
    std::vector<Rect> bands;
    for (int y = 0; y < after.height; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(after.width);
        const std::uint32_t* a = &before.pixels[start];
        const std::uint32_t* b = &after.pixels[start];
        if (std::equal(a, a + after.width, b)) {
            continue;
        }
        int left = 0;
        while (a[left] == b[left]) {
            ++left;
        }
        int right = after.width - 1;
        while (a[right] == b[right]) {
            --right;
        }
        if (!bands.empty() && bands.back().y + bands.back().height == y) {
            Rect& band = bands.back();
            const int bandRight = std::max(band.x + band.width - 1, right);
            band.x = std::min(band.x, left);
            band.width = bandRight - band.x + 1;
            ++band.height;
        } else {
            bands.push_back(Rect{left, y, right - left + 1, 1});
        }
    }
    return bands;
}

} // namespace kestovar::frontends::window
