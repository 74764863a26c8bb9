#pragma once

#include "host/png.h"
#include "host/rgb_frame.h"
#include "machine/display.h"
#include "machine/picture_file.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestovar::picture_tool {

inline constexpr int pictureWidth = 320;
inline constexpr int pictureHeight = 200;

// What pixel values 0 to 3 show with the palette the program sets: black, cyan, magenta, light grey.
inline constexpr std::array<std::uint32_t, 4> pictureColours = {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA};

// A drawing turned into display memory, or the reason it cannot be one, in words meant for the person who
// drew it.
struct MemoryResult {
    machine::VideoMemory memory{};
    std::string error; // empty on success
    bool ok() const { return error.empty(); }
};

// The colour number of a pixel in 0xAARRGGBB, or -1 when it is none of the four opaque colours.
int colourNumber(std::uint32_t argb);

// Pixel values (0..3, row by row) to and from the interleaved display memory of mode 1.
std::vector<std::uint8_t> pixelsOfMemory(const machine::VideoMemory& memory);
machine::VideoMemory memoryOfPixels(const std::vector<std::uint8_t>& pixels);

// A 320x200 image in the four colours, RGB or palette, as display memory. Refuses other sizes and names the
// first pixel (in reading order) whose colour is not one of the four.
MemoryResult memoryOfImage(const host::PngImage& image);

// The display memory a picture file fills when the program loads it. Only complete pictures of the mode-1
// display memory are accepted: tag 0xFD, segment 0xB800, offset 0 and 0x4000 bytes.
MemoryResult memoryOfPictureFile(std::span<const std::uint8_t> bytes);

// The file the program loads: the 7-byte header and the 16384 bytes of the display memory.
std::vector<std::uint8_t> pictureFileOfMemory(const machine::VideoMemory& memory);

struct Description {
    std::string text;  // one fact per line
    std::string error; // set when the file is too short to have a header at all
};

// The header fields and which part of the display memory the data covers. Any file with a whole header is
// described, foreign or truncated ones included, with a line saying what the program makes of it.
Description describePictureFile(std::span<const std::uint8_t> bytes,
                                std::optional<std::uint64_t> fileSize = {});

// A part of the screen, in its pixels.
inline constexpr int maxIconSize = 1024;

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = pictureWidth;
    int height = pictureHeight;
};

// A square picture of the area as a 4:3 monitor shows it (each pixel 5 wide by 6 tall), the shorter side
// filled out with black on both sides, reduced to size x size by area averaging. An area reaching outside
// the screen shows black there. The area is one screenAreaFrom accepts and size is from 1 to maxIconSize.
host::Frame iconOfMemory(const machine::VideoMemory& memory, ScreenArea area, int size);

// The range of each number of an area: a part may reach past the screen (black is shown there), but no
// further than one screen beyond each edge, so that the icon's arithmetic and memory stay small.
inline constexpr int maxAreaWidth = 2 * pictureWidth;
inline constexpr int maxAreaHeight = 2 * pictureHeight;

// "X,Y,W,H" as an area, or why it is none: four whole numbers, X from -320 to 320, Y from -200 to 200, W
// from 1 to 640 and H from 1 to 400. The error names the number and its range.
struct AreaText {
    std::optional<ScreenArea> area;
    std::string error;
};
AreaText screenAreaFrom(const std::string& text);

// The commands of the tool, on files. Each returns an error text, empty on success.
std::string convertPictureToPng(const std::filesystem::path& picture, const std::filesystem::path& png);
std::string convertPngToPicture(const std::filesystem::path& png, const std::filesystem::path& picture);
// Reads a picture file as the program does: a regular file only, its header and at most the bytes its
// length can name. fileSize, when given, receives the file's whole size.
std::string readFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                          std::uint64_t* fileSize = nullptr);
std::string writePictureIcon(const std::filesystem::path& picture, const std::filesystem::path& png,
                             ScreenArea area, int size);

// A screenshot (any PNG up to maxScaleInput on each side, a screen of 320x200 or 640x200 as a rule) at
// width x height as the window's sharp scaling shows it, written as an RGB PNG with square pixels. The
// default is the window's own 960x720, 4:3.
inline constexpr int defaultScaledWidth = 960;
inline constexpr int defaultScaledHeight = 720;
inline constexpr int maxScaleInput = 1024;
inline constexpr int maxScaledSize = host::largestPictureSide;
std::string writeScaledScreenshot(const std::filesystem::path& screenshot, const std::filesystem::path& png,
                                  int width, int height);

} // namespace kestovar::picture_tool
