#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestovar::frontends::terminal::testing {

// Just enough of a terminal to read back what the encoders write: pictures (kitty's APC commands and sixel
// DCS strings, kept whole with the cell they start at), cursor moves (CUP, CUU, CUF, CR, LF),
// SGR colours (reset, 24-bit, 256, reverse video), erase display and line, and UTF-8 text without automatic
// wrap. Anything else fails the parse, so that an encoder cannot slip unknown bytes past the tests.
std::string fromBase64(std::string_view text);

// The part of a kitty picture a patch command (one command, its body from "G") replaces, and the pixels
// it carries as 0xRRGGBB, whether they come as a PNG, zlib-packed RGB or plain RGB; x and y are 0 where
// the command leaves them out. Empty pixels where the payload cannot be read.
struct KittyPatch {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
KittyPatch kittyPatchOf(const std::string& body);

class ScreenModel {
  public:
    struct Cell {
        char32_t character = U' ';
        std::optional<std::uint32_t> ink;   // 0xRRGGBB, or the terminal's default
        std::optional<std::uint32_t> paper; // as ink
        bool written = false;
        bool reverse = false; // in reverse video
    };

    // A picture command as it came: 'k' for a kitty command (its body from "G"), 's' for a sixel string
    // (its body from the parameters before "q"), at the cursor's cell.
    struct Picture {
        char kind = 'k';
        int row = 1;
        int column = 1;
        std::string body;
    };

    ScreenModel(int columns, int rows);

    // False, with the reason in error(), at the first byte it does not understand.
    bool feed(std::string_view bytes);
    const std::string& error() const { return error_; }

    const Cell& at(int row, int column) const; // from 1
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    // The characters of a row as UTF-8, trailing spaces cut.
    std::string rowText(int row) const;
    int written() const;
    const std::vector<Picture>& pictures() const { return pictures_; }
    // Forgets the pictures seen so far, so that the next frame's can be read alone.
    void clearPictures() { pictures_.clear(); }

  private:
    bool sgr(const std::vector<int>& parameters);
    void put(char32_t character);

    int columns_;
    int rows_;
    std::vector<Cell> cells_;
    int row_ = 1;
    int column_ = 1;
    std::optional<std::uint32_t> ink_;
    std::optional<std::uint32_t> paper_;
    bool reverse_ = false;
    std::string error_;
    std::vector<Picture> pictures_;
};

} // namespace kestovar::frontends::terminal::testing
