#include "picture_png.h"

#include "host/host_file.h"
#include "host/message_text.h"
#include "host/output_file.h"
#include "host/resample.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>

namespace kestovar::picture_tool {

namespace {

std::string hex(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
    return buffer;
}

std::string rgbText(std::uint32_t rgb) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%06X", rgb & 0xFFFFFFU);
    return buffer;
}

std::string pixelText(int x, int y) {
    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string allowedColours() {
    std::string text;
    for (std::uint32_t rgb : pictureColours) {
        text += (text.empty() ? "" : ", ") + rgbText(rgb);
    }
    return text;
}

} // namespace

int colourNumber(std::uint32_t argb) {
    if ((argb >> 24) != 0xFF) {
        return -1;
    }
    const auto* const found = std::find(pictureColours.begin(), pictureColours.end(), argb & 0xFFFFFFU);
    return found == pictureColours.end() ? -1 : static_cast<int>(found - pictureColours.begin());
}

// The adapter in mode 1 does the pixel addressing, so the tool and the program agree on the layout.
std::vector<std::uint8_t> pixelsOfMemory(const machine::VideoMemory& memory) {
    machine::Display display;
    display.setScreenMode(1);
    display.memory() = memory;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pictureWidth) * pictureHeight);
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            pixels[static_cast<std::size_t>(y) * pictureWidth + static_cast<std::size_t>(x)] =
                display.pixel(x, y);
        }
    }
    return pixels;
}

machine::VideoMemory memoryOfPixels(const std::vector<std::uint8_t>& pixels) {
    machine::Display display;
    display.setScreenMode(1);
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            display.setPixel(
                x, y, pixels[static_cast<std::size_t>(y) * pictureWidth + static_cast<std::size_t>(x)]);
        }
    }
    return display.memory();
}

MemoryResult memoryOfImage(const host::PngImage& image) {
    MemoryResult result;
    if (image.width != pictureWidth || image.height != pictureHeight) {
        result.error = "the image is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                       " pixels; a picture is 320x200";
        return result;
    }
    const bool paletted = !image.indices.empty();
    std::vector<std::uint8_t> pixels(image.pixels.size());
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const int x = static_cast<int>(i % pictureWidth);
        const int y = static_cast<int>(i / pictureWidth);
        if (paletted && image.indices[i] >= image.palette.size()) {
            result.error = pixelText(x, y) + " uses palette entry " + std::to_string(image.indices[i]) +
                           ", which the palette does not have";
            return result;
        }
        const int colour = colourNumber(image.pixels[i]);
        if (colour < 0) {
            const std::uint32_t alpha = image.pixels[i] >> 24;
            result.error = pixelText(x, y) + " has colour " + rgbText(image.pixels[i]) +
                           (alpha != 0xFF ? " with alpha " + std::to_string(alpha) : std::string{}) +
                           ", which is none of the four picture colours " + allowedColours();
            return result;
        }
        pixels[i] = static_cast<std::uint8_t>(colour);
    }
    result.memory = memoryOfPixels(pixels);
    return result;
}

MemoryResult memoryOfPictureFile(std::span<const std::uint8_t> bytes) {
    MemoryResult result;
    result.error = machine::wholeScreenPictureProblem(bytes);
    if (result.error.empty()) {
        const machine::PictureView picture = machine::viewPictureFile(bytes);
        std::copy(picture.data.begin(), picture.data.end(), result.memory.begin());
    }
    return result;
}

std::vector<std::uint8_t> pictureFileOfMemory(const machine::VideoMemory& memory) {
    return machine::encodePictureFile(machine::pictureOfScreen(memory));
}

Description describePictureFile(std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> fileSize) {
    Description description;
    const auto header = machine::readPictureHeader(bytes);
    if (!header) {
        description.error = machine::wholeScreenPictureProblem(bytes);
        return description;
    }
    const std::uint8_t tag = header->tag;
    const std::uint16_t segment = header->segment;
    const std::uint16_t offset = header->offset;
    const std::size_t length = header->length;
    const std::size_t present = std::min(length, bytes.size() - machine::pictureHeaderSize);
    std::ostringstream out;
    out << "tag:      " << hex(tag, 2)
        << (tag == machine::pictureTag ? " (picture)" : " (not the picture tag 0xFD)") << "\n";
    out << "segment:  " << hex(segment, 4) << "\n";
    out << "offset:   " << hex(offset, 4) << "\n";
    out << "length:   " << hex(static_cast<unsigned>(length), 4) << " (" << length << " bytes)\n";
    // Only the header and the data its length can name are read; the size comes from the file system.
    const std::uint64_t size = fileSize.value_or(bytes.size());
    out << "file:     " << size << " bytes: 7 of header, " << present << " of data";
    if (size - machine::pictureHeaderSize > length) {
        out << ", " << size - machine::pictureHeaderSize - length << " after the data (ignored)";
    }
    out << "\n";

    // Where the data lands: the display memory is 16 KiB from linear address 0xB8000; offsets wrap in
    // their segment as on the real processor.
    std::vector<bool> covered(machine::videoMemorySize, false);
    std::size_t inside = 0;
    for (std::size_t i = 0; i < present; ++i) {
        const std::uint32_t address = machine::linearAddress(segment, offset + static_cast<std::uint32_t>(i));
        if (address >= machine::videoBaseAddress &&
            address < machine::videoBaseAddress + machine::videoMemorySize) {
            const std::size_t at = address - machine::videoBaseAddress;
            inside += covered[at] ? 0 : 1;
            covered[at] = true;
        }
    }
    out << "covers:   " << inside << " of " << machine::videoMemorySize << " bytes of the display memory";
    if (present > inside) {
        out << "; " << present - inside << " bytes land outside it and are dropped";
    }
    out << "\n";
    int evenRows = 0;
    int oddRows = 0;
    for (int y = 0; y < pictureHeight; ++y) {
        const std::size_t start = machine::graphicsRowOffset(y);
        const bool whole =
            std::all_of(covered.begin() + static_cast<std::ptrdiff_t>(start),
                        covered.begin() + static_cast<std::ptrdiff_t>(start + 80), [](bool b) { return b; });
        (y % 2 == 0 ? evenRows : oddRows) += whole ? 1 : 0;
    }
    out << "rows:     " << evenRows << " of 100 even and " << oddRows << " of 100 odd pixel rows complete\n";
    if (present < length) {
        out << "verdict:  the file ends " << length - present
            << " bytes short of its header; the program refuses it (Bad file mode)\n";
    } else if (tag == machine::pictureTag && segment == machine::videoSegment && offset == 0 &&
               length == machine::videoMemorySize) {
        out << "verdict:  a whole mode-1 screen\n";
    } else {
        out << "verdict:  the program loads it, but it is not a whole mode-1 screen\n";
    }
    description.text = out.str();
    return description;
}

std::string readFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                          std::uint64_t* fileSize) {
    // As the program loads a picture: its header and at most the 65,535 bytes its length can name.
    constexpr std::size_t maxBytes = machine::maxPictureFileBytes;
    const host::HostFileRead read = host::readHostFile(path, maxBytes, bytes, host::OverBound::readTheStart);
    if (fileSize) {
        *fileSize = read.fileSize;
    }
    if (read.error != host::HostFileError::none) {
        return "cannot read " + host::printable(path.string()) + ": " +
               host::describeHostFileError(read, maxBytes);
    }
    return {};
}

std::string convertPictureToPng(const std::filesystem::path& picture, const std::filesystem::path& png) {
    std::vector<std::uint8_t> bytes;
    if (auto error = readFileBytes(picture, bytes); !error.empty()) {
        return error;
    }
    const MemoryResult result = memoryOfPictureFile(bytes);
    if (!result.ok()) {
        return host::printable(picture.string()) + ": " + result.error;
    }
    const std::vector<std::uint32_t> palette(pictureColours.begin(), pictureColours.end());
    return host::writeIndexedPng(png, pictureWidth, pictureHeight, pixelsOfMemory(result.memory), palette);
}

host::Frame iconOfMemory(const machine::VideoMemory& memory, ScreenArea area, int size) {
    // On the monitor a pixel is 5 units wide and 6 tall; the square is the larger side of the area.
    constexpr int pixelWidth = 5;
    constexpr int pixelHeight = 6;
    const int side = std::max(area.width * pixelWidth, area.height * pixelHeight);
    const int columns = (side + pixelWidth - 1) / pixelWidth;
    const int rows = (side + pixelHeight - 1) / pixelHeight;
    const int left = area.x - (columns - area.width) / 2;
    const int top = area.y - (rows - area.height) / 2;
    const std::vector<std::uint8_t> pixels = pixelsOfMemory(memory);
    host::Frame square;
    square.width = columns;
    square.height = rows;
    square.pixels.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int x = left + column;
            const int y = top + row;
            const bool inside = x >= area.x && x < area.x + area.width && y >= area.y &&
                                y < area.y + area.height && x >= 0 && x < pictureWidth && y >= 0 &&
                                y < pictureHeight;
            if (inside) {
                const int from = y * pictureWidth + x;
                const int to = row * columns + column;
                square.pixels[static_cast<std::size_t>(to)] =
                    pictureColours[pixels[static_cast<std::size_t>(from)] & 3];
            }
        }
    }
    return host::resampleArea(square, size, size);
}

AreaText screenAreaFrom(const std::string& text) {
    struct Part {
        const char* name;
        int low;
        int high;
    };
    static constexpr std::array<Part, 4> parts = {{{"X", -pictureWidth, pictureWidth},
                                                   {"Y", -pictureHeight, pictureHeight},
                                                   {"W", 1, maxAreaWidth},
                                                   {"H", 1, maxAreaHeight}}};
    std::array<int, 4> values{};
    std::string_view rest = text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::size_t comma = i + 1 < parts.size() ? rest.find(',') : std::string_view::npos;
        if (i + 1 < parts.size() && comma == std::string_view::npos) {
            return {std::nullopt, "four whole numbers X,Y,W,H are expected"};
        }
        const std::string_view number = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        const std::string problem =
            host::wholeNumberProblem(parts[i].name, number, parts[i].low, parts[i].high, values[i]);
        if (!problem.empty()) {
            return {std::nullopt, problem};
        }
    }
    return {ScreenArea{values[0], values[1], values[2], values[3]}, {}};
}

std::string writePictureIcon(const std::filesystem::path& picture, const std::filesystem::path& png,
                             ScreenArea area, int size) {
    std::vector<std::uint8_t> bytes;
    if (auto error = readFileBytes(picture, bytes); !error.empty()) {
        return error;
    }
    const MemoryResult result = memoryOfPictureFile(bytes);
    if (!result.ok()) {
        return host::printable(picture.string()) + ": " + result.error;
    }
    return host::writeRgbPng(png, iconOfMemory(result.memory, area, size), host::PixelAspect{1, 1});
}

std::string writeScaledScreenshot(const std::filesystem::path& screenshot, const std::filesystem::path& png,
                                  int width, int height) {
    host::PngImage image;
    if (auto error = host::readPng(screenshot, image, host::PngLimits{maxScaleInput, maxScaleInput});
        !error.empty()) {
        return error;
    }
    host::Frame frame{image.width, image.height, std::move(image.pixels)};
    for (std::uint32_t& pixel : frame.pixels) {
        pixel &= 0xFFFFFF; // the alpha is not shown
    }
    return host::writeRgbPng(png, host::resampleSharp(frame, width, height), host::PixelAspect{1, 1});
}

std::string convertPngToPicture(const std::filesystem::path& png, const std::filesystem::path& picture) {
    host::PngImage image;
    // A picture is 320x200: a larger image is refused from its header, before it takes any memory.
    if (auto error = host::readPng(png, image, host::PngLimits{pictureWidth, pictureHeight});
        !error.empty()) {
        return error;
    }
    const MemoryResult result = memoryOfImage(image);
    if (!result.ok()) {
        return host::printable(png.string()) + ": " + result.error;
    }
    const auto bytes = pictureFileOfMemory(result.memory);
    return host::writeWholeFile(picture,
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace kestovar::picture_tool
