#include "frontends/window/scaling.h"

#include "host/rgb_frame.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestovar::frontends::window {

namespace {

Rect centred(Size output, Size inner) {
    return Rect{(output.width - inner.width) / 2, (output.height - inner.height) / 2, inner.width,
                inner.height};
}

// The largest area of the given shape inside the output, rounded to whole pixels.
Size fit(Size output, Size aspect) {
    const long long w = output.width;
    const long long h = output.height;
    if (w * aspect.height <= h * aspect.width) {
        const long long fitted = (2 * w * aspect.height + aspect.width) / (2LL * aspect.width);
        return Size{output.width, static_cast<int>(std::max(1LL, fitted))};
    }
    const long long fitted = (2 * h * aspect.width + aspect.height) / (2LL * aspect.height);
    return Size{static_cast<int>(std::max(1LL, fitted)), output.height};
}

Placement smoothFit(Size output, Size source, Size aspect) {
    const Size area = fit(output, aspect);
    const Size prescaled{source.width * std::max(1, area.width / source.width),
                         source.height * std::max(1, area.height / source.height)};
    return Placement{centred(output, area), prescaled, prescaled != area};
}

std::optional<Placement> wholeMultiples(Size output, Size source, Size aspect) {
    // The height of a source pixel over its width in the wanted shape: 1.2 for 320x200 at 4:3.
    const double pixelShape = static_cast<double>(source.width) * aspect.height /
                              (static_cast<double>(source.height) * aspect.width);
    for (int vertical = output.height / source.height; vertical >= 1; --vertical) {
        const int horizontal = std::max(1, static_cast<int>(std::lround(vertical / pixelShape)));
        if (horizontal * source.width <= output.width) {
            const Size scaled{source.width * horizontal, source.height * vertical};
            return Placement{centred(output, scaled), scaled, false};
        }
    }
    return std::nullopt;
}

} // namespace

Size windowUnitFor(Scaling scaling) {
    return scaling == Scaling::square ? Size{320, 200} : windowUnit;
}

Size largestWindow(Size largestDisplay) {
    return Size{std::max(largestDisplay.width, host::largestPictureSide),
                std::max(largestDisplay.height, host::largestPictureSide)};
}

Size within(Size size, Size largest) {
    return Size{std::min(size.width, largest.width), std::min(size.height, largest.height)};
}

WindowSize windowSizeFor(int scale, Size usable, Size unit) {
    const int asked = scale > 0 ? scale : defaultWindowScale;
    const bool bounded = usable.width > 0 && usable.height > 0;
    int chosen = asked;
    while (chosen > 1 && bounded &&
           (unit.width * chosen > usable.width || unit.height * chosen > usable.height)) {
        --chosen;
    }
    return WindowSize{Size{unit.width * chosen, unit.height * chosen}, chosen, chosen != asked};
}

Size displayAspect(Scaling scaling) {
    return scaling == Scaling::square ? Size{8, 5} : Size{4, 3};
}

Placement placeScreen(Size output, Size source, Scaling scaling) {
    if (output.width <= 0 || output.height <= 0 || source.width <= 0 || source.height <= 0) {
        return Placement{};
    }
    const Size aspect = displayAspect(scaling);
    if (scaling == Scaling::integer) {
        if (const auto placement = wholeMultiples(output, source, aspect)) {
            return *placement;
        }
    }
    return smoothFit(output, source, aspect);
}

std::optional<Point> sourcePixelAt(Point output, const Rect& destination, Size source) {
    const long long x = output.x - destination.x;
    const long long y = output.y - destination.y;
    if (destination.width <= 0 || destination.height <= 0 || x < 0 || y < 0 || x >= destination.width ||
        y >= destination.height) {
        return std::nullopt;
    }
    // The same proportion the renderer stretches by, so that a pixel's whole patch on the screen maps back
    // to it.
    return Point{static_cast<int>(x * source.width / destination.width),
                 static_cast<int>(y * source.height / destination.height)};
}

} // namespace kestovar::frontends::window
