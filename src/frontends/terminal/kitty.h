#pragma once

#include "frontends/common/frame.h"
#include "frontends/terminal/damage.h"

#include <string>
#include <string_view>

namespace kestovar::frontends::terminal {

// The kitty graphics protocol: pictures sent in base64, in chunks of 4096 bytes, each in the smallest of
// the forms kitty takes (a palette PNG, zlib-packed RGB, plain RGB). Every command asks for no reply, so
// nothing comes back to mix with the keys.

std::string base64(std::string_view bytes);

// How a whole picture may come: kitty itself reads PNG, as the patches it alone is sent are; the other
// terminals that answer its query are sent RGB, the one form each of them is known to read.
enum class KittyForms { rgb, pngToo };

// Sends the frame as image `id` and places it at the cursor, stretched by the terminal over columns x
// rows cells; the cursor stays where it is.
std::string encodeKittyImage(const Frame& frame, int id, int columns, int rows, KittyForms forms);

// Writes the part `rect` of the frame over the same part of image `id`, already on the screen.
std::string encodeKittyPatch(const Frame& frame, int id, const PixelRect& rect);

// Removes image `id` and its placements.
std::string encodeKittyDelete(int id);

} // namespace kestovar::frontends::terminal
