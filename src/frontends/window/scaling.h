#pragma once

#include "frontends/window/window_options.h"

#include <optional>

namespace kestovar::frontends::window {

struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

// Where and how the screen goes into the window's drawable area.
struct Placement {
    Rect destination; // black around it
    // The screen is first enlarged by whole factors without filtering to this size; when that is not the
    // destination's size it is then smoothed onto the destination. Whole-pixel steps first keep the edges
    // crisp, the smooth fit then spreads the remainder evenly instead of doubling some rows.
    Size prescaled;
    bool smooth = false;
};

// The shape the screen is shown in: 4:3 as on a PC monitor (a 320x200 pixel is 5 wide by 6 tall), or 8:5
// with square pixels (a 640-wide screen then has pixels half as wide as tall, so mode changes keep the
// picture the same size).
Size displayAspect(Scaling scaling);

// The placement of a source screen in an output of the given size (both in real pixels, not points).
// sharp: the largest 4:3 area, centred. integer: whole multiples on each axis, as close to 4:3 as whole
// numbers allow, as large as fits, centred (sharp where the output is smaller than the screen). square:
// as sharp, in 8:5.
Placement placeScreen(Size output, Size source, Scaling scaling);

// The window at scale N is N times 320x240; without a scale it is 960x720. With square pixels the picture
// is 8:5, and the window N times 320x200, so that it has no bars.
inline constexpr Size windowUnit{320, 240};
Size windowUnitFor(Scaling scaling);
inline constexpr int defaultWindowScale = 3;

struct WindowSize {
    Size size;
    int scale = defaultWindowScale; // the scale the size is of
    bool lowered = false;           // smaller than asked, to fit the display
};

// The window for the scale asked (0: the default), the scale lowered step by step until the window fits
// the usable area of the display (an empty area: any size fits). Scale 1 is the least, fitting or not.
WindowSize windowSizeFor(int scale, Size usable, Size unit = windowUnit);

// The largest the window may be, each way: the largest display's size (so that fullscreen covers any
// display), and never less than the largest picture made from a screen. A window beyond it, which only
// another program's request could make, is brought back within it.
Size largestWindow(Size largestDisplay);
// `size` with each side no more than the largest's.
Size within(Size size, Size largest);

struct Point {
    int x = 0;
    int y = 0;

    bool operator==(const Point&) const = default;
};

// The source pixel shown at a point of the output (in the output's real pixels) when the source of that
// size is drawn into `destination`; nothing on the bars around it, or off the output.
std::optional<Point> sourcePixelAt(Point output, const Rect& destination, Size source);

} // namespace kestovar::frontends::window
