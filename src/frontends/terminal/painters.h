#pragma once

#include "frontends/terminal/colours.h"
#include "frontends/terminal/painter.h"

#include <memory>

namespace kestovar::frontends::terminal {

// The text mode's screen, a character to a cell in its colours.
std::unique_ptr<Painter> makeTextScreenPainter(ColourDepth depth);
// The graphics modes' screen in half blocks, a pixel to half a cell where the pane is large enough.
std::unique_ptr<Painter> makeHalfBlockPainter(ColourDepth depth);
// The graphics modes' screen a terminal cell for each of its 8x8 cells, characters as characters;
// inPlaceOfBlocks: drawn where half blocks would be too small to read, which the run reports at its end.
std::unique_ptr<Painter> makeCharacterCellPainter(ColourDepth depth, bool inPlaceOfBlocks);
// Whether the pane has the cells for that (with picture rows pressed together where it is a little short).
bool characterCellsFit(const Content& content, const TerminalSize& size);
// The screen's words under a line that says the pane is too small for its picture.
std::unique_ptr<Painter> makeWordsPainter();
// The content's covering rows as plain text over the whole pane, each cut to its width.
std::unique_ptr<Painter> makePaneRowsPainter();
// A kitty picture; `patches`: the terminal changes part of a picture it shows, so only changes are sent.
std::unique_ptr<Painter> makeKittyPainter(bool patches);
// A sixel picture at the pane's size, never larger than the terminal shows.
std::unique_ptr<Painter> makeSixelPainter(PictureLimit limit = {});

// The number of the one kitty picture; anything that is not the start-up query's 31.
inline constexpr int kittyImageId = 7405;

} // namespace kestovar::frontends::terminal
