#pragma once

#include "frontends/common/frame.h"
#include "frontends/window/scaling.h"

#include <vector>

namespace kestovar::frontends::window {

// The pixels that differ between two frames of one size, as bands of rows that changed, each with the
// columns that changed in it: a marker's move and the name it shows far below are two small areas, not
// one large one.
std::vector<Rect> changedBands(const Frame& before, const Frame& after);

} // namespace kestovar::frontends::window
