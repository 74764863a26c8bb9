#pragma once

#include "frontends/common/frame.h"
#include "frontends/terminal/cell_grid.h"
#include "frontends/terminal/colours.h"
#include "machine/screen_text.h"
#include "meaning/screen_description.h"

#include <cstdint>
#include <vector>

namespace kestovar::frontends::terminal {

// The graphics screen's words in a picture drawn at another size than its own: each run of characters that
// the screen reading finds, written whole as characters where it stands, scaled into the picture, and the
// parts of the picture that are words (a sheet's title) written as those words where they would be too
// small to read.

// Characters on one text row of the screen, from `column` (both from 1): words with single spaces between
// them. Two spaces, or a cell that shows no character, end a run; so does a box or block character, which
// is picture more than words.
struct TextRun {
    int row = 1;
    int column = 1;
    std::vector<std::uint8_t> characters; // code page 437

    bool operator==(const TextRun&) const = default;
};

std::vector<TextRun> textRunsOf(const machine::ScreenText& text);

// Whether a part of the picture that shows words can still be read when the screen is drawn at pixels
// width x height: it keeps at least three quarters of its pixels each way.
bool picturedWordsReadable(const meaning::PicturedWords& words, const Frame& frame, int width, int height);

// The frame with the cells of the runs, and the parts in `pictured` that are unreadable at width x height,
// painted over in their background, so that no smudge of them is left beside the characters written there.
Frame withoutWords(const Frame& frame, const std::vector<TextRun>& runs,
                   const std::vector<meaning::PicturedWords>& pictured, int width, int height);

// Writes the runs, and the unreadable parts in `pictured`, as characters into the grid of the frame drawn
// at grid.columns x grid.rows cells (two pixels to a cell's height): each row of words on a row of its
// own, as near its place as the rows around it leave room for, each run whole, in its own colours.
// textRows (bit r - 1 for row r): rows that are one text where they follow each other (a sheet's fields),
// whose words keep their columns under each other.
void writeWords(CellGrid& grid, const Frame& frame, const std::vector<TextRun>& runs,
                const std::vector<meaning::PicturedWords>& pictured, std::uint32_t textRows,
                ColourDepth depth);

} // namespace kestovar::frontends::terminal
