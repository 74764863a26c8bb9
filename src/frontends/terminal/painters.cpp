#include "frontends/terminal/painters.h"

#include "frontends/common/announcer.h"
#include "frontends/terminal/character_cells.h"
#include "frontends/terminal/damage.h"
#include "frontends/terminal/half_blocks.h"
#include "frontends/terminal/kitty.h"
#include "frontends/terminal/scaled_words.h"
#include "frontends/terminal/sixel.h"
#include "host/resample.h"
#include "machine/font.h"

#include <algorithm>
#include <optional>

namespace kestovar::frontends::terminal {

namespace {

constexpr std::string_view clearScreen = "\x1b[0m\x1b[2J";

// Tiles in which a kitty picture's changes are found: one character cell of the adapter.
constexpr int kittyTile = 8;

constexpr int glyphSize = static_cast<int>(machine::glyphBytes);

int areaOf(const std::vector<PixelRect>& rects) {
    int area = 0;
    for (const PixelRect& rect : rects) {
        area += rect.width * rect.height;
    }
    return area;
}

class TextScreenPainter final : public CoveringPainter {
  public:
    explicit TextScreenPainter(ColourDepth depth) : depth_(depth) {}

    void paint(const Content& content, Canvas& canvas) override {
        const TextScreen& screen = content.screen;
        const Placement placement = canvas.placeReadably(
            [&screen](const TerminalSize& size) { return textPlacement(size, screen.columns, screen.rows); });
        const bool whole = canvas.wholeFor(*this, placement, true);
        canvas.out += encodeTextScreen(screen, whole ? nullptr : &shown_, placement.row, placement.column,
                                       placement.columns, placement.rows, depth_);
        shown_ = screen;
        canvas.shown(*this, placement);
    }

  protected:
    Coverage coverage() const override { return Coverage::characters; }
    int screenWidth() const override { return shown_.columns * glyphSize; }
    int screenHeight() const override { return shown_.rows * glyphSize; }

  private:
    ColourDepth depth_;
    TextScreen shown_;
};

class HalfBlockPainter final : public CoveringPainter {
  public:
    explicit HalfBlockPainter(ColourDepth depth) : depth_(depth) {}

    // The picture fills its placement, its lines kept; its words are written over it as characters.
    void paint(const Content& content, Canvas& canvas) override {
        const Placement placement =
            canvas.placeReadably([](const TerminalSize& size) { return blockPlacement(size); });
        const std::vector<TextRun> runs = textRunsOf(content.characters);
        const Frame plain =
            withoutWords(content.frame, runs, content.picturedWords, placement.columns, placement.rows * 2);
        CellGrid grid = cellsOf(blockGridOf(plain, placement.columns, placement.rows), depth_);
        writeWords(grid, content.frame, runs, content.picturedWords, content.textRows, depth_);
        const bool whole = canvas.wholeFor(*this, placement, true);
        canvas.out += encodeCells(grid, whole ? nullptr : &shown_, placement.row, placement.column, depth_);
        canvas.nameLine(placement.nameRow, 1, canvas.size.columns, content.nameLine);
        shown_ = std::move(grid);
        width_ = content.frame.width;
        height_ = content.frame.height;
        canvas.shown(*this, placement);
    }

  protected:
    Coverage coverage() const override { return Coverage::stretched; }
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }

  private:
    ColourDepth depth_;
    CellGrid shown_;
    int width_ = 0;
    int height_ = 0;
};

// The graphics modes' screen a terminal cell for each of its 8x8 cells: characters where it holds them,
// half blocks for the picture.
class CharacterCellPainter final : public Painter {
  public:
    // inPlaceOfBlocks: drawn because the pane is too small for half blocks, which is then reported.
    CharacterCellPainter(ColourDepth depth, bool inPlaceOfBlocks)
        : depth_(depth), inPlaceOfBlocks_(inPlaceOfBlocks) {}

    void paint(const Content& content, Canvas& canvas) override {
        // A row is kept under the picture for its name where the picture's rows can be pressed for it.
        const int paneRows = canvas.size.rows;
        const bool named = paneRows >= 2 && shownRowsFor(content.characters, paneRows - 1).has_value();
        std::optional<std::vector<ShownRow>> rows =
            shownRowsFor(content.characters, named ? paneRows - 1 : paneRows);
        if (!rows) {
            return; // the caller asks characterCellsFit first
        }
        const int columns = content.characters.columns;
        const int rowCount = static_cast<int>(rows->size());
        Placement placement = canvas.placeReadably([&](const TerminalSize& size) {
            TerminalSize above = size;
            above.rows -= named ? 1 : 0;
            return textPlacement(above, columns, rowCount);
        });
        if (named) {
            placement.nameRow = placement.row + placement.rows;
        }
        if (inPlaceOfBlocks_) {
            canvas.noteTooSmallForBlocks(smallestBlockPane(canvas.size));
        }
        // The picture's words (a sheet's title) as words: a cell to 8x8 pixels cannot show them.
        const Frame plain = withoutWords(content.frame, {}, content.picturedWords, columns, rowCount * 2);
        CellGrid grid = characterCellsOf(plain, content.characters, *rows, depth_);
        writeWords(grid, content.frame, {}, content.picturedWords, 0, depth_);
        const bool whole = canvas.wholeFor(*this, placement, true);
        canvas.out += encodeCells(grid, whole ? nullptr : &shown_, placement.row, placement.column, depth_);
        nameBeside(placement, content.nameLine, canvas);
        shown_ = std::move(grid);
        rows_ = std::move(*rows);
        canvas.shown(*this, placement);
    }

    std::optional<ScreenPixel> pixelUnder(const Placement& placement, const TerminalSize&, int row,
                                          int column) const override {
        const int across = column - placement.column;
        const int down = row - placement.row;
        if (across < 0 || down < 0 || across >= placement.columns || down >= placement.rows ||
            down >= static_cast<int>(rows_.size())) {
            return std::nullopt;
        }
        const ShownRow& shown = rows_[static_cast<std::size_t>(down)];
        return ScreenPixel{across * glyphSize + glyphSize / 2, shown.top + (shown.bottom - shown.top) / 2};
    }

  private:
    // The name on its row under the picture, else in the columns right of it where they are enough.
    static void nameBeside(const Placement& placement, const std::string& line, Canvas& canvas) {
        constexpr int leastWidth = 12;
        const int right = placement.column + placement.columns + 1;
        if (placement.nameRow > 0) {
            canvas.nameLine(placement.nameRow, 1, canvas.size.columns, line);
        } else if (canvas.size.columns - right + 1 >= leastWidth) {
            canvas.nameLine(placement.row, right, canvas.size.columns - right + 1, line);
        }
    }

    ColourDepth depth_;
    bool inPlaceOfBlocks_;
    CellGrid shown_;
    std::vector<ShownRow> rows_;
};

// The characters of UTF-8 text.
std::size_t characterCount(const std::string& text) {
    std::size_t characters = 0;
    for (const char c : text) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return characters;
}

// The line's first `width` characters (UTF-8 kept whole).
std::string cutToWidth(const std::string& line, std::size_t width) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if ((byte & 0xC0) != 0x80 && characters++ == width) {
            return line.substr(0, i);
        }
    }
    return line;
}

// A pane too small for the screen's cells: lines that say so, and the screen's words below them.
class WordsPainter final : public Painter {
  public:
    void paint(const Content& content, Canvas& canvas) override {
        std::vector<std::string> lines = readableLines(readableRows(content.characters));
        const Placement placement = canvas.placeReadably([](const TerminalSize& size) {
            return Placement{1, 1, size.columns, size.rows};
        });
        if (!canvas.wholeFor(*this, placement, lines == shown_)) {
            return;
        }
        const auto width = static_cast<std::size_t>(std::max(0, canvas.size.columns));
        const std::vector<std::string> notice =
            wrapToWidth("Pane too small: needs " + std::to_string(content.characters.columns) + "x" +
                            std::to_string(content.characters.rows) + " cells",
                        canvas.size.columns);
        int row = 1;
        for (const std::string& line : notice) {
            if (row <= canvas.size.rows) {
                appendCursorTo(canvas.out, row++, 1);
                canvas.out += "\x1b[7m" + line + "\x1b[0m";
            }
        }
        for (std::size_t i = 0; i < lines.size() && row <= canvas.size.rows; ++i) {
            appendCursorTo(canvas.out, row++, 1);
            canvas.out += cutToWidth(lines[i], width);
        }
        shown_ = std::move(lines);
        canvas.shown(*this, placement);
    }

    std::optional<ScreenPixel> pixelUnder(const Placement&, const TerminalSize&, int, int) const override {
        return std::nullopt; // no picture to press on
    }

  private:
    std::vector<std::string> shown_;
};

class PaneRowsPainter final : public Painter {
  public:
    void paint(const Content& content, Canvas& canvas) override {
        const Placement placement{1, 1, canvas.size.columns, canvas.size.rows};
        if (!canvas.wholeFor(*this, placement, content.covering == shown_)) {
            return;
        }
        const auto width = static_cast<std::size_t>(std::max(0, canvas.size.columns));
        for (std::size_t i = 0; i < content.covering.size() && static_cast<int>(i) < canvas.size.rows; ++i) {
            appendCursorTo(canvas.out, static_cast<int>(i) + 1, 1);
            canvas.out += cutToWidth(content.covering[i], width);
        }
        shown_ = content.covering;
        canvas.shown(*this, placement);
    }

    std::optional<ScreenPixel> pixelUnder(const Placement&, const TerminalSize&, int, int) const override {
        return std::nullopt; // the picture is under the rows
    }

  private:
    std::vector<std::string> shown_;
};

struct Tile {
    int width = 0;
    int height = 0;
};

// Pictures sent in pixels: placed; drawn whole where the canvas says so; else left as they are when
// nothing changed, patched where the terminal lets a part be replaced and at most half the area changed,
// or sent again whole.
class PixelPainter : public CoveringPainter {
  public:
    void paint(const Content& content, Canvas& canvas) final {
        const Frame& frame = content.frame;
        const Placement placement =
            canvas.placeReadably([this, &frame](const TerminalSize& size) { return place(size, frame); });
        Frame picture = pictureFor(frame, placement);
        const bool sameShape = shown_.width == picture.width && shown_.height == picture.height;
        if (!canvas.wholeFor(*this, placement, sameShape)) {
            if (shown_.pixels == picture.pixels) {
                return;
            }
            if (patched(canvas, placement, picture)) {
                shown_ = std::move(picture);
                return;
            }
            beforeRedraw(canvas.out);
        }
        appendCursorTo(canvas.out, placement.row, placement.column);
        appendWhole(canvas.out, picture, placement);
        shown_ = std::move(picture);
        width_ = frame.width;
        height_ = frame.height;
        canvas.shown(*this, placement);
    }

  protected:
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    virtual Placement place(const TerminalSize& size, const Frame& frame) const = 0;
    // The picture as it is sent for this placement.
    virtual Frame pictureFor(const Frame& frame, const Placement& placement) const = 0;
    // The tiles that changes are found in, where parts of the picture can be replaced at all.
    virtual std::optional<Tile> patchTile(const TerminalSize& size) const = 0;
    // The changes from `before` (what the terminal shows) to `picture`, found in these rects of tiles.
    virtual void appendPatches(std::string& out, const Frame& before, const Frame& picture,
                               const std::vector<PixelRect>& rects, const Placement& placement,
                               const TerminalSize& size) const = 0;
    virtual void appendWhole(std::string& out, const Frame& picture, const Placement& placement) const = 0;
    // Before the picture is sent again whole over itself.
    virtual void beforeRedraw(std::string&) const {}

  private:
    bool patched(Canvas& canvas, const Placement& placement, const Frame& picture) const {
        const std::optional<Tile> tile = patchTile(canvas.size);
        if (!tile) {
            return false;
        }
        const std::vector<PixelRect> rects = changedRects(shown_, picture, tile->width, tile->height);
        if (areaOf(rects) * 2 > picture.width * picture.height) {
            return false;
        }
        appendPatches(canvas.out, shown_, picture, rects, placement, canvas.size);
        return true;
    }

    Frame shown_; // the picture as the terminal has it
    int width_ = 0;
    int height_ = 0;
};

class KittyPainter final : public PixelPainter {
  public:
    explicit KittyPainter(bool patches) : patches_(patches) {}

  protected:
    Coverage coverage() const override { return Coverage::stretched; }
    Placement place(const TerminalSize& size, const Frame& frame) const override {
        return imagePlacement(size, frame.width, false);
    }
    // The terminal stretches the frame over the cells itself.
    Frame pictureFor(const Frame& frame, const Placement&) const override { return frame; }
    std::optional<Tile> patchTile(const TerminalSize&) const override {
        return patches_ ? std::optional<Tile>(Tile{kittyTile, kittyTile}) : std::nullopt;
    }
    // Each part cut to the pixels that changed in it; then all in one patch where that is shorter than
    // one a part, as for a marker and a name that are near.
    void appendPatches(std::string& out, const Frame& before, const Frame& picture,
                       const std::vector<PixelRect>& rects, const Placement&,
                       const TerminalSize&) const override {
        std::string apart;
        std::optional<PixelRect> all;
        for (const PixelRect& rect : rects) {
            const PixelRect changed = tightened(before, picture, rect);
            apart += encodeKittyPatch(picture, kittyImageId, changed);
            all = all ? unionOf(*all, changed) : changed;
        }
        if (rects.size() > 1 && all->width * all->height * 2 <= picture.width * picture.height) {
            std::string together = encodeKittyPatch(picture, kittyImageId, *all);
            if (together.size() < apart.size()) {
                apart = std::move(together);
            }
        }
        out += apart;
    }
    void appendWhole(std::string& out, const Frame& picture, const Placement& placement) const override {
        out += encodeKittyImage(picture, kittyImageId, placement.columns, placement.rows,
                                patches_ ? KittyForms::pngToo : KittyForms::rgb);
    }
    void beforeRedraw(std::string& out) const override { out += encodeKittyDelete(kittyImageId); }

  private:
    bool patches_;
};

class SixelPainter final : public PixelPainter {
  public:
    explicit SixelPainter(PictureLimit limit) : limit_(limit) {}

  protected:
    Coverage coverage() const override { return Coverage::pixels; }
    Placement place(const TerminalSize& size, const Frame& frame) const override {
        return imagePlacement(size, frame.width, true, limit_);
    }
    Frame pictureFor(const Frame& frame, const Placement& placement) const override {
        return resampleNearest(frame, placement.pixelWidth, placement.pixelHeight);
    }
    // Parts can only be placed where the cells are known to be.
    std::optional<Tile> patchTile(const TerminalSize& size) const override {
        return size.cellSizeKnown ? std::optional<Tile>(Tile{size.cellWidth, size.cellHeight}) : std::nullopt;
    }
    void appendPatches(std::string& out, const Frame& before, const Frame& picture,
                       const std::vector<PixelRect>& rects, const Placement& placement,
                       const TerminalSize& size) const override {
        for (const PixelRect& rect : rects) {
            appendCursorTo(out, placement.row + rect.y / size.cellHeight,
                           placement.column + rect.x / size.cellWidth);
            out += encodeSixelPatch(before, picture, rect);
        }
    }
    void appendWhole(std::string& out, const Frame& picture, const Placement&) const override {
        out += encodeSixel(picture, PixelRect{0, 0, picture.width, picture.height});
    }

  private:
    PictureLimit limit_;
};

} // namespace

std::vector<std::string> wrapToWidth(const std::string& text, int width) {
    std::vector<std::string> lines;
    const auto room = static_cast<std::size_t>(std::max(1, width));
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string word = text.substr(start, end - start);
        start = end + 1;
        while (characterCount(word) > room) {
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            lines.push_back(cutToWidth(word, room));
            word.erase(0, lines.back().size());
        }
        if (word.empty()) {
            continue;
        }
        if (!line.empty() && characterCount(line) + 1 + characterCount(word) > room) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

bool Canvas::wholeFor(const Painter& painter, const Placement& placement, bool sameShape) {
    const bool whole = shownBy_ != &painter || placement != shownPlacement_ || !sameShape;
    if (whole) {
        clear();
    }
    return whole;
}

void Canvas::shown(const Painter& painter, const Placement& placement) {
    shownBy_ = &painter;
    shownPlacement_ = placement;
}

void Canvas::noteReduced(const Placement& placement) {
    if (placement.reduced) {
        reduced_ = true;
        sharpColumns_ = std::max(sharpColumns_, placement.sharpColumns);
        sharpRows_ = std::max(sharpRows_, placement.sharpRows);
    }
}

void Canvas::nameLine(int row, int column, int width, const std::string& line) {
    if (row < 1 || row > size.rows || width < 1 ||
        (row == nameRow_ && column == nameColumn_ && width == nameWidth_ && line == shownName_)) {
        return;
    }
    // The rows the name took before are cleared from its column to the pane's right edge, which is all
    // they hold: it stands under the picture or right of it.
    for (int r = nameRow_; nameRow_ > 0 && r < nameRow_ + nameRows_ && r <= size.rows; ++r) {
        appendCursorTo(out, r, nameColumn_);
        out += "\x1b[0m\x1b[K";
    }
    const std::vector<std::string> parts = wrapToWidth(line, width);
    int at = row;
    for (const std::string& part : parts) {
        if (at > size.rows) {
            break;
        }
        const std::size_t characters = characterCount(part);
        appendCursorTo(out, at, column);
        out += "\x1b[0m\x1b[K";
        appendCursorTo(out, at, column + std::max(0, width - static_cast<int>(characters)) / 2);
        out += part;
        ++at;
    }
    nameRow_ = row;
    nameRows_ = at - row;
    nameColumn_ = column;
    nameWidth_ = width;
    shownName_ = line;
}

void Canvas::noteTooSmallForBlocks(const Placement& needed) {
    blockColumns_ = std::max(blockColumns_, needed.sharpColumns);
    blockRows_ = std::max(blockRows_, needed.sharpRows);
}

void Canvas::clear() {
    out += clearScreen;
    out += clearExtra_;
    shownBy_ = nullptr;
    nameRow_ = 0;
    for (std::size_t i = 0; i < notice_.size() && static_cast<int>(i) < size.rows - 1; ++i) {
        appendCursorTo(out, static_cast<int>(i) + 1, 1);
        out += "\x1b[7m" + notice_[i] + "\x1b[0m";
    }
}

std::unique_ptr<Painter> makeTextScreenPainter(ColourDepth depth) {
    return std::make_unique<TextScreenPainter>(depth);
}

std::unique_ptr<Painter> makeHalfBlockPainter(ColourDepth depth) {
    return std::make_unique<HalfBlockPainter>(depth);
}

std::unique_ptr<Painter> makeCharacterCellPainter(ColourDepth depth, bool inPlaceOfBlocks) {
    return std::make_unique<CharacterCellPainter>(depth, inPlaceOfBlocks);
}

std::unique_ptr<Painter> makeWordsPainter() {
    return std::make_unique<WordsPainter>();
}

std::unique_ptr<Painter> makePaneRowsPainter() {
    return std::make_unique<PaneRowsPainter>();
}

bool characterCellsFit(const Content& content, const TerminalSize& size) {
    return size.columns >= content.characters.columns &&
           shownRowsFor(content.characters, size.rows).has_value();
}

std::unique_ptr<Painter> makeKittyPainter(bool patches) {
    return std::make_unique<KittyPainter>(patches);
}

std::unique_ptr<Painter> makeSixelPainter(PictureLimit limit) {
    return std::make_unique<SixelPainter>(limit);
}

} // namespace kestovar::frontends::terminal
