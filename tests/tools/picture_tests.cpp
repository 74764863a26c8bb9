#include "frontends/common/frame.h"
#include "host/png.h"
#include "machine/display.h"
#include "machine/picture_file.h"
#include "picture_png.h"
#include "support/test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kestovar::picture_tool {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

std::vector<std::uint8_t> header(std::uint8_t tag, std::uint16_t segment, std::uint16_t offset,
                                 std::uint16_t length) {
    return {tag,
            static_cast<std::uint8_t>(segment & 0xFF),
            static_cast<std::uint8_t>(segment >> 8),
            static_cast<std::uint8_t>(offset & 0xFF),
            static_cast<std::uint8_t>(offset >> 8),
            static_cast<std::uint8_t>(length & 0xFF),
            static_cast<std::uint8_t>(length >> 8)};
}

std::vector<std::uint8_t> withData(std::vector<std::uint8_t> bytes, std::size_t count,
                                   std::uint8_t fill = 0x1B) {
    bytes.insert(bytes.end(), count, fill);
    return bytes;
}

// Every pixel value at every position within a byte, and rows of both banks, so that a slip in the
// interleave or the bit order changes some pixel.
std::vector<std::uint8_t> patternPixels() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pictureWidth) * pictureHeight);
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            pixels[static_cast<std::size_t>(y * pictureWidth + x)] =
                static_cast<std::uint8_t>((x + 3 * y + x / 7) % 4);
        }
    }
    return pixels;
}

host::PngImage rgbImage(const std::vector<std::uint8_t>& pixels) {
    host::PngImage image;
    image.width = pictureWidth;
    image.height = pictureHeight;
    for (std::uint8_t value : pixels) {
        image.pixels.push_back(0xFF000000U | pictureColours[value]);
    }
    return image;
}

TEST(PictureLayout, PixelsLandWhereTheDisplayReadsThem) {
    const auto pixels = patternPixels();
    const auto memory = memoryOfPixels(pixels);
    machine::Display display;
    display.setScreenMode(1);
    machine::storePicture(machine::parsePictureFile(pictureFileOfMemory(memory)), display);
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            ASSERT_EQ(display.pixel(x, y), pixels[static_cast<std::size_t>(y * pictureWidth + x)])
                << "pixel (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(pixelsOfMemory(memory), pixels);
}

TEST(PictureLayout, TheFourColoursAreWhatTheProgramShowsWithItsPalette) {
    // The program sets background 0 and palette 7 before it loads any picture.
    const auto shown = frontends::mode1Colours(0, 7);
    for (int value = 0; value < 4; ++value) {
        EXPECT_EQ(shown[static_cast<std::size_t>(value)], pictureColours[static_cast<std::size_t>(value)]);
        EXPECT_EQ(colourNumber(0xFF000000U | pictureColours[static_cast<std::size_t>(value)]), value);
    }
    EXPECT_EQ(colourNumber(0xFF0000AAU), -1);
    EXPECT_EQ(colourNumber(0x00AAAAAAU), -1) << "a transparent grey is not grey";
}

TEST(PictureFileWriting, HeaderIsTagSegmentOffsetAndLengthOfTheWholeMemory) {
    machine::VideoMemory memory{};
    memory[0] = 0x12;
    memory[0x3FFF] = 0x34;
    const auto bytes = pictureFileOfMemory(memory);
    ASSERT_EQ(bytes.size(), 7U + 0x4000U);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7), header(0xFD, 0xB800, 0, 0x4000));
    EXPECT_EQ(bytes[7], 0x12);
    EXPECT_EQ(bytes.back(), 0x34);
}

TEST(PictureRoundTrip, PictureToPngAndBackIsByteForByte) {
    TempDir dir;
    const auto original = pictureFileOfMemory(memoryOfPixels(patternPixels()));
    writeBytes(dir / "a.pic", original);
    ASSERT_EQ(convertPictureToPng(dir / "a.pic", dir / "a.png"), "");
    ASSERT_EQ(convertPngToPicture(dir / "a.png", dir / "b.pic"), "");
    EXPECT_EQ(readBytes(dir / "b.pic"), original);
    // And the PNG the tool writes comes back as the same PNG bytes.
    ASSERT_EQ(convertPictureToPng(dir / "b.pic", dir / "b.png"), "");
    EXPECT_EQ(readBytes(dir / "b.png"), readBytes(dir / "a.png"));
}

TEST(PictureRoundTrip, RgbPngOfTheRenderedScreenGivesTheSameMemory) {
    // A screenshot of the program, as a paint program would save it, converts back to the loaded picture.
    TempDir dir;
    const auto memory = memoryOfPixels(patternPixels());
    machine::Display display;
    display.setScreenMode(1);
    display.setColors(0, 7);
    machine::storePicture(machine::parsePictureFile(pictureFileOfMemory(memory)), display);
    ASSERT_EQ(host::writeRgbPng(dir / "shot.png", frontends::renderFrame(display)), "");
    ASSERT_EQ(convertPngToPicture(dir / "shot.png", dir / "shot.pic"), "");
    EXPECT_EQ(readBytes(dir / "shot.pic"), pictureFileOfMemory(memory));
}

TEST(PictureRoundTrip, PaletteOrderAndUnusedEntriesDoNotMatter) {
    TempDir dir;
    const auto pixels = patternPixels();
    // Entries in another order, with a fifth colour that no pixel uses.
    const std::vector<std::uint32_t> palette = {0xAAAAAA, 0x123456, 0x000000, 0xAA00AA, 0x00AAAA};
    const std::array<std::uint8_t, 4> entryOfValue = {2, 4, 3, 0};
    std::vector<std::uint8_t> indices;
    for (std::uint8_t value : pixels) {
        indices.push_back(entryOfValue[value]);
    }
    ASSERT_EQ(host::writeIndexedPng(dir / "p.png", pictureWidth, pictureHeight, indices, palette), "");
    ASSERT_EQ(convertPngToPicture(dir / "p.png", dir / "p.pic"), "");
    EXPECT_EQ(readBytes(dir / "p.pic"), pictureFileOfMemory(memoryOfPixels(pixels)));
}

struct OffPixelCase {
    const char* name;
    std::vector<std::pair<std::pair<int, int>, std::uint32_t>> changes; // pixel -> 0xAARRGGBB
    std::vector<std::string> expected;                                  // parts of the message
};

void PrintTo(const OffPixelCase& c, std::ostream* out) {
    *out << c.name;
}

class FifthColour : public ::testing::TestWithParam<OffPixelCase> {};

TEST_P(FifthColour, IsRefusedNamingTheFirstOffPixel) {
    auto image = rgbImage(patternPixels());
    for (const auto& [at, argb] : GetParam().changes) {
        image.pixels[static_cast<std::size_t>(at.second * pictureWidth + at.first)] = argb;
    }
    const MemoryResult result = memoryOfImage(image);
    ASSERT_FALSE(result.ok());
    for (const std::string& part : GetParam().expected) {
        EXPECT_NE(result.error.find(part), std::string::npos) << result.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FifthColour,
    ::testing::Values(
        OffPixelCase{"red", {{{10, 20}, 0xFFAA0000U}}, {"pixel (10, 20)", "#AA0000", "#00AAAA"}},
        OffPixelCase{"nearlyGrey", {{{319, 199}, 0xFFAAAAABU}}, {"pixel (319, 199)", "#AAAAAB"}},
        OffPixelCase{"firstInReadingOrder",
                     {{{5, 100}, 0xFF555555U}, {{300, 40}, 0xFFFFFFFFU}, {{0, 150}, 0xFF0000AAU}},
                     {"pixel (300, 40)", "#FFFFFF"}},
        OffPixelCase{"transparent", {{{7, 0}, 0x00AAAAAAU}}, {"pixel (7, 0)", "alpha 0"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(FifthColourFile, IndexedPngUsingAFifthEntryIsRefusedAndWritesNothing) {
    TempDir dir;
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(pictureWidth) * pictureHeight, 0);
    indices[static_cast<std::size_t>(57 * pictureWidth + 123)] = 4;
    const std::vector<std::uint32_t> palette = {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA, 0x55FF55};
    ASSERT_EQ(host::writeIndexedPng(dir / "five.png", pictureWidth, pictureHeight, indices, palette), "");
    const std::string error = convertPngToPicture(dir / "five.png", dir / "five.pic");
    EXPECT_NE(error.find("pixel (123, 57)"), std::string::npos) << error;
    EXPECT_NE(error.find("#55FF55"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "five.pic"));
}

TEST(FifthColourFile, OtherSizesAreRefused) {
    TempDir dir;
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{321, 200}, {320, 199}, {640, 200}}) {
        const std::vector<std::uint8_t> indices(static_cast<std::size_t>(width * height), 0);
        ASSERT_EQ(host::writeIndexedPng(dir / "s.png", width, height, indices, {0x000000}), "");
        const std::string error = convertPngToPicture(dir / "s.png", dir / "s.pic");
        EXPECT_NE(error.find(std::to_string(width) + "x" + std::to_string(height)), std::string::npos)
            << error;
        EXPECT_NE(error.find("320x200"), std::string::npos) << error;
    }
}

struct BadHeaderCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
};

void PrintTo(const BadHeaderCase& c, std::ostream* out) {
    *out << c.name;
}

class BadHeader : public ::testing::TestWithParam<BadHeaderCase> {};

TEST_P(BadHeader, IsNotConvertedToPng) {
    TempDir dir;
    writeBytes(dir / "bad.pic", GetParam().bytes);
    const MemoryResult result = memoryOfPictureFile(GetParam().bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error.find(GetParam().reason), std::string::npos) << result.error;
    const std::string error = convertPictureToPng(dir / "bad.pic", dir / "bad.png");
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadHeader,
    ::testing::Values(
        BadHeaderCase{"empty", {}, "fewer than the 7"},
        BadHeaderCase{"sixBytes", {0xFD, 0x00, 0xB8, 0x00, 0x00, 0x00}, "fewer than the 7"},
        BadHeaderCase{"foreignTag", withData(header(0x89, 0xB800, 0, 0x4000), 0x4000),
                      "0x89, not the picture tag"},
        BadHeaderCase{"pngFile", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, "not the picture tag"},
        BadHeaderCase{"otherSegment", withData(header(0xFD, 0xB000, 0, 0x4000), 0x4000), "0xB000:0x0000"},
        BadHeaderCase{"otherOffset", withData(header(0xFD, 0xB800, 0x2000, 0x4000), 0x4000), "0xB800:0x2000"},
        BadHeaderCase{"partialScreen", withData(header(0xFD, 0xB800, 0, 0x2000), 0x2000), "holds 8192 bytes"},
        BadHeaderCase{"truncatedData", withData(header(0xFD, 0xB800, 0, 0x4000), 0x3FFF), "has only 16383"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct DescriptionCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> lines;
};

void PrintTo(const DescriptionCase& c, std::ostream* out) {
    *out << c.name;
}

class Describe : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(Describe, TellsTheFieldsAndWhatTheBytesCover) {
    const Description description = describePictureFile(GetParam().bytes);
    ASSERT_EQ(description.error, "");
    for (const std::string& line : GetParam().lines) {
        EXPECT_NE(description.text.find(line + "\n"), std::string::npos) << "missing \"" << line << "\" in\n"
                                                                         << description.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Describe,
    ::testing::Values(
        DescriptionCase{"wholeScreen",
                        withData(header(0xFD, 0xB800, 0, 0x4000), 0x4000),
                        {"tag:      0xFD (picture)", "segment:  0xB800", "offset:   0x0000",
                         "length:   0x4000 (16384 bytes)",
                         "covers:   16384 of 16384 bytes of the display memory",
                         "rows:     100 of 100 even and 100 of 100 odd pixel rows complete",
                         "verdict:  a whole mode-1 screen"}},
        DescriptionCase{"oddRowsOnly",
                        withData(header(0xFD, 0xB800, 0x2000, 0x2000), 0x2000),
                        {"covers:   8192 of 16384 bytes of the display memory",
                         "rows:     0 of 100 even and 100 of 100 odd pixel rows complete",
                         "verdict:  the program loads it, but it is not a whole mode-1 screen"}},
        DescriptionCase{"sameMemoryThroughAnotherSegment",
                        withData(header(0xFD, 0xB000, 0x8000, 0x0050), 0x50),
                        {"covers:   80 of 16384 bytes of the display memory",
                         "rows:     1 of 100 even and 0 of 100 odd pixel rows complete"}},
        DescriptionCase{
            "outsideTheDisplay",
            withData(header(0xFD, 0xA000, 0, 0x0100), 0x100),
            {"covers:   0 of 16384 bytes of the display memory; 256 bytes land outside it and are "
             "dropped"}},
        DescriptionCase{"foreignTagAndTrailingBytes",
                        withData(header(0x00, 0xB800, 0, 0x4000), 0x4003),
                        {"tag:      0x00 (not the picture tag 0xFD)",
                         "file:     16394 bytes: 7 of header, 16384 of data, 3 after the data (ignored)"}},
        DescriptionCase{
            "truncated",
            withData(header(0xFD, 0xB800, 0, 0x4000), 100),
            {"file:     107 bytes: 7 of header, 100 of data",
             "verdict:  the file ends 16284 bytes short of its header; the program refuses it (Bad "
             "file mode)"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(DescribeShort, FileWithoutAWholeHeaderIsAnError) {
    EXPECT_NE(describePictureFile(std::vector<std::uint8_t>{0xFD, 0, 0xB8}).error.find("fewer than the 7"),
              std::string::npos);
}

#ifdef KESTOVAR_PICTURE_BINARY
// The tool itself: the exit status and the message a user sees.
TEST(PictureCommand, FromPngRefusesAFifthColourWithAMessageAndStatus1) {
    TempDir dir;
    auto image = patternPixels();
    std::vector<std::uint32_t> palette = {0x000000, 0x00AAAA, 0xAA00AA, 0xAAAAAA, 0xFFFF55};
    image[static_cast<std::size_t>(199 * pictureWidth + 2)] = 4;
    ASSERT_EQ(host::writeIndexedPng(dir / "in.png", pictureWidth, pictureHeight, image, palette), "");
    const std::string command = std::string(KESTOVAR_PICTURE_BINARY) + " from-png " +
                                (dir / "in.png").string() + " " + (dir / "out.pic").string() + " 2>" +
                                (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
    const auto errors = readBytes(dir / "err.txt");
    const std::string text(errors.begin(), errors.end());
    EXPECT_NE(text.find("pixel (2, 199)"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.pic"));
}

TEST(PictureCommand, ConvertsBothWaysAndDescribes) {
    TempDir dir;
    const auto original = pictureFileOfMemory(memoryOfPixels(patternPixels()));
    writeBytes(dir / "a.pic", original);
    const std::string tool = KESTOVAR_PICTURE_BINARY;
    ASSERT_EQ(
        std::system((tool + " to-png " + (dir / "a.pic").string() + " " + (dir / "a.png").string()).c_str()),
        0);
    ASSERT_EQ(std::system(
                  (tool + " from-png " + (dir / "a.png").string() + " " + (dir / "b.pic").string()).c_str()),
              0);
    EXPECT_EQ(readBytes(dir / "b.pic"), original);
    ASSERT_EQ(std::system(
                  (tool + " info " + (dir / "b.pic").string() + " >" + (dir / "info.txt").string()).c_str()),
              0);
    const auto info = readBytes(dir / "info.txt");
    EXPECT_NE(std::string(info.begin(), info.end()).find("verdict:  a whole mode-1 screen"),
              std::string::npos);
}
#endif

} // namespace
} // namespace kestovar::picture_tool

namespace kestovar::picture_tool {
namespace {

// A screen of colour 1 with the given area in another colour.
machine::VideoMemory screenWithArea(ScreenArea area, std::uint8_t colour) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pictureWidth) * pictureHeight, 1);
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            pixels[static_cast<std::size_t>(y * pictureWidth + x)] = colour;
        }
    }
    return memoryOfPixels(pixels);
}

TEST(Icon, AnAreaSquareOnTheMonitorFillsTheIcon) {
    // 6 pixels of 5 units across, 5 of 6 down: 30 by 30 on the monitor.
    const ScreenArea area{10, 20, 6, 5};
    const frontends::Frame icon = iconOfMemory(screenWithArea(area, 2), area, 30);
    ASSERT_EQ(icon.width, 30);
    ASSERT_EQ(icon.height, 30);
    for (std::uint32_t pixel : icon.pixels) {
        ASSERT_EQ(pixel, pictureColours[2]);
    }
}

TEST(Icon, AWideAreaIsFilledOutWithBlackAboveAndBelow) {
    // 12 by 5 pixels: 60 by 30 on the monitor, so the square is 12 by 10 pixels, 2 black rows above the
    // area and 3 below.
    const ScreenArea area{0, 0, 12, 5};
    const frontends::Frame icon = iconOfMemory(screenWithArea(area, 3), area, 10);
    for (int y = 0; y < 10; ++y) {
        const std::uint32_t expected = y >= 2 && y < 7 ? pictureColours[3] : 0;
        for (int x = 0; x < 10; ++x) {
            ASSERT_EQ(icon.at(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Icon, OfTheBundledTitleShowsTheMapInItsColour) {
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(readFileBytes(std::string(KESTOVAR_DATA_BUILD_DIR) + "/kestovar.003", bytes), "");
    const MemoryResult title = memoryOfPictureFile(bytes);
    ASSERT_TRUE(title.ok()) << title.error;
    const frontends::Frame icon = iconOfMemory(title.memory, ScreenArea{75, 56, 170, 100}, 48);
    EXPECT_EQ(icon.at(24, 24), pictureColours[1]) << "the middle of the country";
    EXPECT_EQ(icon.at(0, 0), 0U) << "the corners are black";
    EXPECT_EQ(icon.at(47, 47), 0U);
}

TEST(Icon, AreaIsGivenAsFourNumbers) {
    const auto area = screenAreaFrom("75,56,170,100").area;
    ASSERT_TRUE(area);
    EXPECT_EQ(area->x, 75);
    EXPECT_EQ(area->y, 56);
    EXPECT_EQ(area->width, 170);
    EXPECT_EQ(area->height, 100);
    const auto widest = screenAreaFrom("-320,-200,640,400").area;
    ASSERT_TRUE(widest);
    EXPECT_EQ(widest->x, -320);
    EXPECT_EQ(widest->height, 400);
}

// Each number is checked against its range before the icon is computed from it; the message names the
// number, its value and the range.
TEST(Icon, AreaOutsideTheRangesIsRefusedNamingTheNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "four whole numbers X,Y,W,H are expected"},
        {"1,2,3", "four whole numbers X,Y,W,H are expected"},
        {"1;2;3;4", "four whole numbers X,Y,W,H are expected"},
        {"1,2,3,4,5", "H \"4,5\" is not a whole number from 1 to 400"},
        {"1,2,0,4", "W \"0\" is not a whole number from 1 to 640"},
        {"a,b,c,d", "X \"a\" is not a whole number from -320 to 320"},
        {"1,2,3,4 ", "H \"4 \" is not a whole number from 1 to 400"},
        {"0,0,100000,100000", "W \"100000\" is not a whole number from 1 to 640"},
        {"0,0,2147483647,2147483647", "W \"2147483647\" is not a whole number from 1 to 640"},
        {"2147483647,0,1,1", "X \"2147483647\" is not a whole number from -320 to 320"},
        {"0,-99999999999999999999,1,1", "Y \"-99999999999999999999\" is not a whole number from -200 to 200"},
        {"0,0,1,401", "H \"401\" is not a whole number from 1 to 400"},
        {"0,0,1,\x1b[2J", R"(H "\x1b[2J" is not a whole number from 1 to 400)"},
    };
    for (const auto& c : cases) {
        const AreaText area = screenAreaFrom(c.text);
        EXPECT_FALSE(area.area) << c.text;
        EXPECT_EQ(area.error, c.error) << c.text;
    }
}

} // namespace
} // namespace kestovar::picture_tool

namespace kestovar::picture_tool {
namespace {

// A 640x200 text-mode screenshot (as the closing screen is) to 960x720: the file has the size asked and the
// corners keep their colours. A screenshot larger than the tool reads is refused, writing nothing.
TEST(ScaleScreenshot, WritesTheSharpFourThreePicture) {
    TempDir dir;
    host::Frame screen{640, 200, std::vector<std::uint32_t>(640U * 200U, 0x0000AA)};
    screen.pixels.front() = 0xFFFFFF;
    screen.pixels.back() = 0xAA0000;
    ASSERT_EQ(host::writeRgbPng(dir / "shot.png", screen), "");
    ASSERT_EQ(writeScaledScreenshot(dir / "shot.png", dir / "big.png", 960, 720), "");
    host::PngImage image;
    ASSERT_EQ(host::readPng(dir / "big.png", image), "");
    ASSERT_EQ(image.width, 960);
    ASSERT_EQ(image.height, 720);
    EXPECT_EQ(image.pixels.front() & 0xFFFFFF, 0xFFFFFFU) << "the top left pixel of the screen";
    EXPECT_EQ(image.pixels.back() & 0xFFFFFF, 0xAA0000U) << "the bottom right pixel";
    EXPECT_EQ(image.pixels[360U * 960U + 480U] & 0xFFFFFF, 0x0000AAU) << "the middle";

    const host::Frame tooLarge{2000, 1, std::vector<std::uint32_t>(2000, 0)};
    ASSERT_EQ(host::writeRgbPng(dir / "wide.png", tooLarge), "");
    EXPECT_NE(writeScaledScreenshot(dir / "wide.png", dir / "out.png", 960, 720), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

} // namespace
} // namespace kestovar::picture_tool
