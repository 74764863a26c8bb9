#pragma once

#include "frontends/common/frame.h"
#include "frontends/window/window_options.h"
#include "host/png.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kestovar::frontends::window {

inline constexpr int aspectCopyWidth = 1600;
inline constexpr int aspectCopyHeight = 1200;

// The shape of one pixel of the screen on a 4:3 monitor: 5:6 at 320 wide, 5:12 at 640 wide.
host::PixelAspect pixelAspectOf(const Frame& frame);

// The screen at 1600x1200, each output pixel the exact area average of the screen pixels under it: a
// 320x200 screen is every pixel repeated 5 across and 6 down, a 640-wide one mixes the pixel pairs that
// share one output column.
Frame aspectCorrectCopy(const Frame& frame);

struct ScreenshotFiles {
    std::filesystem::path raw;
    std::filesystem::path scaled;
};

// The names of the shot numbered `number` (from 1) taken at the stamp ("20250101-120000"):
// kestovar-STAMP.png and kestovar-STAMP-1600x1200.png, with -2, -3 ... after the stamp from the second on.
ScreenshotFiles screenshotFiles(const std::filesystem::path& dir, std::string_view stamp, int number);

// The 1600x1200 copy in a look, of the screen in that look's colours: aspectCorrectCopy when sharp or in
// high contrast, the monitor's look composed at that size when crt, as the window shows it.
Frame scaledCopy(const Frame& frame, Look look);

// Saves one Ctrl+F5's pair, both or neither: the raw file, the screen as it is with its pixel shape
// recorded in the file, and scaledCopy of `inLook` (the screen in the look's colours) with square pixels.
// Both are written out under temporary names first, so that a disk too full for either leaves no file; then
// the pair takes the first number whose two names are free, each name claimed atomically, so that windows
// saving in one folder at the same moment each get their own and never replace another's file. Gives an error
// text, empty on success, and the pair's names in `files`.
std::string saveScreenshots(const std::filesystem::path& dir, std::string_view stamp, const Frame& frame,
                            const Frame& inLook, Look look, ScreenshotFiles& files);

} // namespace kestovar::frontends::window
