#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kestovar::machine {

inline constexpr std::size_t videoMemorySize = 0x4000;
inline constexpr std::uint16_t videoSegment = 0xB800;
inline constexpr std::uint32_t videoBaseAddress = std::uint32_t{videoSegment} * 16;

// The adapter's geometry, the one place it is written. The screen in pixels: 320 wide in mode 1 and
// 40-column text, 640 in mode 2 and 80-column text, 200 high; a character cell is 8 pixels square in every
// mode (a glyph is eight rows of eight bits), so 25 rows of 40 or 80 cells.
inline constexpr int narrowPixelWidth = 320;
inline constexpr int widePixelWidth = 640;
inline constexpr int screenPixelHeight = 200;
inline constexpr int cellPixels = 8;
inline constexpr int textRows = screenPixelHeight / cellPixels;
inline constexpr int narrowColumns = narrowPixelWidth / cellPixels;
inline constexpr int wideColumns = widePixelWidth / cellPixels;
// The graphics modes' memory: a pixel row is 80 bytes, of four two-bit pixels in mode 1 and eight one-bit
// pixels in mode 2; even rows from offset 0, odd rows from 0x2000. Text mode: a cell is two bytes,
// character then attribute, row by row.
inline constexpr int graphicsRowBytes = 80;
inline constexpr int mode1PixelsPerByte = 4;
inline constexpr int mode2PixelsPerByte = 8;
inline constexpr std::size_t oddRowsOffset = 0x2000;
inline constexpr std::size_t textCellBytes = 2;
static_assert(graphicsRowBytes * mode1PixelsPerByte == narrowPixelWidth &&
              graphicsRowBytes * mode2PixelsPerByte == widePixelWidth);
static_assert(oddRowsOffset >= std::size_t{graphicsRowBytes} * screenPixelHeight / 2 &&
              2 * oddRowsOffset == videoMemorySize);
static_assert(std::size_t{textRows} * wideColumns * textCellBytes <= videoMemorySize);

using VideoMemory = std::array<std::uint8_t, videoMemorySize>;

// Where pixel row y starts in the graphics modes' interleaved memory.
constexpr std::size_t graphicsRowOffset(int y) {
    return oddRowsOffset * static_cast<std::size_t>(y & 1) +
           static_cast<std::size_t>(graphicsRowBytes) * static_cast<std::size_t>(y >> 1);
}

// The colour number (0 to 3) of pixel (x, y) of a 320x200 screen in mode 1's memory; x and y on the screen.
constexpr std::uint8_t mode1Pixel(const VideoMemory& memory, int x, int y) {
    return static_cast<std::uint8_t>(
        (memory[graphicsRowOffset(y) + static_cast<std::size_t>(x / mode1PixelsPerByte)] >>
         (6 - 2 * (x & 3))) &
        3);
}

// The colour graphics adapter as the BIOS and the BASIC screen statements present it. Its display memory is
// the single store of what the screen shows: mode 1 keeps two-bit pixels in the interleaved layout (even
// rows from offset 0, odd rows from 0x2000), mode 2 one-bit pixels in the same layout, mode 0 pairs of
// character and attribute. Everything else here is the state of the pen, the cursor and the colours.
class Display {
  public:
    Display();

    // 1: 320x200 in four colours with 40x25 cells; 2: 640x200 in two with 80x25; 0: colour text with the
    // column count of the mode before. Clears the display and homes the cursor. Any other mode throws
    // Failure("Illegal function call").
    void setScreenMode(int mode);
    // Row 25 stops showing the function-key labels.
    void hideKeyLine();
    // All pixels 0 (text: blanks), the cursor at row 1 column 1, the drawing colour 3.
    void clearScreen();
    // Mode 1: the background colour (0-15) and the palette (odd: cyan, magenta, grey). Text mode: the ink
    // (0-31) and paper (0-15) of text written afterwards. Out-of-range colours and mode 2 throw Failure.
    void setColors(int backgroundOrInk, int paletteOrPaper);
    // Sets the pixel if it is on the screen, puts the pen there and makes the colour (above 3 taken as 3)
    // the drawing colour. Throws Failure in text mode or for a negative colour.
    void plotPoint(int x, int y, int colour);
    // Draws a DrawString (see draw_string.h) from the pen in the drawing colour. A malformed string throws
    // Failure("Illegal function call") and draws nothing; strokes off the screen are cut.
    void runDrawString(std::string_view drawString);
    // Moves the cursor; a cell outside the grid throws Failure("Illegal function call").
    void locate(int row, int column);
    // Writes the bytes as code page 437 glyphs at the cursor, which then stands after them. Every byte is a
    // glyph: control bytes never move the cursor. In the graphics modes a glyph replaces its whole cell.
    void printText(std::string_view text);
    // printText, then a line break.
    void printLine(std::string_view text);
    // A console line break: the cursor goes to column 1 of the next row, scrolling from the last row.
    void lineBreak();
    // Stores one byte of a picture load. Addresses outside the display memory are ignored, as on a machine
    // where nothing else is mapped for the program to overwrite.
    void storeByte(std::uint32_t linearAddress, std::uint8_t value);

    int mode() const { return mode_; }
    int columns() const { return columns_; }
    bool isGraphics() const { return mode_ != 0; }
    int pixelWidth() const {
        return mode_ == 2 || (mode_ == 0 && columns_ == wideColumns) ? widePixelWidth : narrowPixelWidth;
    }
    // The same in every mode, but the display's as its width is.
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    int pixelHeight() const { return screenPixelHeight; }
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    int drawingColour() const { return drawingColour_; }
    int penX() const { return static_cast<int>(penX_); }
    int penY() const { return static_cast<int>(penY_); }
    int background() const { return background_; }
    int palette() const { return palette_; }
    int textForeground() const { return foreground_; }
    int textBackground() const { return textBackground_; }
    bool keyLineShown() const { return keyLineShown_; }
    const VideoMemory& memory() const { return memory_; }
    VideoMemory& memory() { return memory_; }

    // Pixel access in the graphics modes; off-screen reads give 0 and off-screen writes are dropped.
    std::uint8_t pixel(int x, int y) const;
    void setPixel(int x, int y, int colour);
    // Character and attribute of a text cell (mode 0), row and column from 1.
    std::uint8_t cellCharacter(int row, int column) const;
    std::uint8_t cellAttribute(int row, int column) const;

  private:
    void resetAfterModeChange();
    void clearMemory();
    void putCharacter(std::uint8_t character);
    void drawGlyph(int row, int column, std::uint8_t character);
    // Where a text cell (row and column from 1) starts in text mode's memory.
    std::size_t cellOffset(int row, int column) const;
    void scrollUp();
    void drawKeyLine();
    void stroke(int dx, int dy, long long count, bool draw);
    std::uint8_t textAttribute() const;

    VideoMemory memory_{};
    int mode_ = 0;
    int columns_ = wideColumns;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    int drawingColour_ = 3;
    long long penX_ = narrowPixelWidth / 2;
    long long penY_ = screenPixelHeight / 2;
    int background_ = 0;
    int palette_ = 1;
    int foreground_ = 7;
    int textBackground_ = 0;
    bool keyLineShown_ = true;
};

} // namespace kestovar::machine
