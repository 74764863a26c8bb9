#pragma once

#include "frontends/common/frame.h"
#include "frontends/terminal/damage.h"

#include <string>

namespace kestovar::frontends::terminal {

// The part `rect` of the picture as one sixel image, to be drawn with its top left corner at the cursor.
// Its colours become the image's colour registers (at most 256; more fall to the nearest of them), and
// pixel rows past the rect in the last band of six are left as the screen has them.
std::string encodeSixel(const Frame& picture, const PixelRect& rect);

// The same over a terminal that shows `before` (of the picture's size) there: the bands of six rows in
// which nothing changed are left out, and each other band is drawn whole or only where it changed,
// whichever is shorter, the rest left as the screen has it.
std::string encodeSixelPatch(const Frame& before, const Frame& picture, const PixelRect& rect);

} // namespace kestovar::frontends::terminal
