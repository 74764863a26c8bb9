#pragma once

#include "frontends/common/frame.h"
#include "frontends/terminal/layout.h"
#include "frontends/terminal/text_screen.h"
#include "machine/screen_text.h"
#include "meaning/screen_description.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kestovar::frontends::terminal {

// What the program presented last, in the forms the painters take.
struct Content {
    bool text = false;              // the 80-column text mode: `screen` holds it
    TextScreen screen;              // the text mode's characters and attributes
    Frame frame;                    // the graphics modes' pixels
    machine::ScreenText characters; // the graphics modes: which cells hold a character of the font
    // The graphics modes: the parts of the picture that the program says are words (a sheet's title).
    std::vector<meaning::PicturedWords> picturedWords;
    std::uint32_t textRows = 0; // the rows that are one text where they follow each other (a sheet's)
    // The line that names the screen where the pane has a row for it beside the picture (UTF-8).
    std::string nameLine;
    // Rows drawn over the whole pane in place of the screen while they are open (the help, an answer).
    std::vector<std::string> covering;
};

class Painter;

// The text in lines of at most `width` characters, broken between words where it can be, within a word
// where a word is longer than a line.
std::vector<std::string> wrapToWidth(const std::string& text, int width);

// The words of a screen too large for the pane, where characters cannot be placed on their cells.
struct WordsView {
    std::string notice; // why the picture is not shown
    std::vector<std::string> lines;
};

// The pane as every painter shares it: its size, what is shown on it and by whom, the line of notice on
// its top row, and the bytes of the frame being built.
class Canvas {
  public:
    // Every painter reads the pane's size and adds to the frame's bytes, many times a frame.
    // NOLINTBEGIN(misc-non-private-member-variables-in-classes)
    TerminalSize size;
    std::string out;
    // NOLINTEND(misc-non-private-member-variables-in-classes)

    // The placement `place` gives in the pane, or, where the picture cannot be read at it, the placement in
    // the pane but for its top row, which then says what size the pane needs.
    template <typename Place> Placement placeReadably(Place place) {
        Placement placement = place(size);
        notice_.clear();
        if (!placement.legible && size.rows >= 2) {
            notice_ = wrapToWidth(smallPaneNotice(placement), size.columns);
            const int noticeRows = std::min(static_cast<int>(notice_.size()), size.rows - 1);
            TerminalSize below = size;
            below.rows -= noticeRows;
            placement = place(below);
            placement.row += noticeRows;
            if (placement.nameRow > 0) {
                placement.nameRow += noticeRows;
            }
        }
        noteReduced(placement);
        return placement;
    }
    // Remembers a placement smaller than its screen, and the size of pane that shows it sharp.
    void noteReduced(const Placement& placement);
    // Whether anything was shown reduced this run, and the largest size of pane asked for then.
    bool reduced() const { return reduced_; }
    int sharpColumns() const { return sharpColumns_; }
    int sharpRows() const { return sharpRows_; }
    // Remembers that the pane was too small for the half-block picture, which needs `needed`'s sharp size.
    void noteTooSmallForBlocks(const Placement& needed);
    // The largest pane asked for then; 0x0 when half blocks always had room.
    int blockColumns() const { return blockColumns_; }
    int blockRows() const { return blockRows_; }

    // The one decision every painter takes: true when `painter` is to draw its picture whole at
    // `placement` (the pane then is cleared for it), false when it may change what it drew last, because it
    // drew it there at the same shape.
    bool wholeFor(const Painter& painter, const Placement& placement, bool sameShape);
    // What is shown now: drawn by `painter` at `placement`.
    void shown(const Painter& painter, const Placement& placement);
    const Painter* shownBy() const { return shownBy_; }
    const Placement& shownPlacement() const { return shownPlacement_; }

    // Nothing is where it was (a resize, a return from a stop): the next frame is drawn whole.
    void forget() { shownBy_ = nullptr; }
    // Bytes that clearing the pane sends besides erasing it (kitty: its pictures go too).
    void setClearExtra(std::string bytes) { clearExtra_ = std::move(bytes); }
    // Writes `line` in the middle of the `width` columns from `column` on pane row `row` (none for 0), in
    // as many rows from there as it takes in that width, unless they show it already.
    void nameLine(int row, int column, int width, const std::string& line);

  private:
    void clear();

    const Painter* shownBy_ = nullptr;
    Placement shownPlacement_;
    std::vector<std::string> notice_; // shown on the pane's top rows while it is too small
    std::string clearExtra_;
    // Where the pane shows shownName_: the first row (0: nowhere), column and width.
    int nameRow_ = 0;
    int nameRows_ = 0;
    int nameColumn_ = 0;
    int nameWidth_ = 0;
    std::string shownName_;
    bool reduced_ = false;
    int sharpColumns_ = 0;
    int sharpRows_ = 0;
    int blockColumns_ = 0;
    int blockRows_ = 0;
};

// One way of drawing the screen on the terminal: characters, half blocks, kitty or sixel pictures.
class Painter {
  public:
    Painter() = default;
    virtual ~Painter() = default;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Adds to canvas.out what brings the pane to `content`: all of it where the canvas says so, else only
    // what changed since this painter's last frame. The placement is recorded in the canvas.
    virtual void paint(const Content& content, Canvas& canvas) = 0;

    // The screen's pixel under the middle of the terminal's cell at (row, column), counted from 1, as this
    // painter drew it at `placement`; nothing beside it.
    virtual std::optional<ScreenPixel> pixelUnder(const Placement& placement, const TerminalSize& size,
                                                  int row, int column) const = 0;
};

// A painter that covers its placement in one of the plain ways, with a screen of a known size.
class CoveringPainter : public Painter {
  public:
    std::optional<ScreenPixel> pixelUnder(const Placement& placement, const TerminalSize& size, int row,
                                          int column) const override {
        return screenPixelUnder(placement, coverage(), size, screenWidth(), screenHeight(), row, column);
    }

  protected:
    virtual Coverage coverage() const = 0;
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
};

} // namespace kestovar::frontends::terminal
