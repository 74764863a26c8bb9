#include "host/png.h"

#include "host/host_file.h"
#include "host/message_text.h"
#include "host/output_file.h"

#include <algorithm>
#include <cstring>
#include <png.h>

namespace kestovar::host {

namespace {

// A PNG file is read whole before it is decoded; none of ours comes near this.
constexpr std::size_t maxPngFileBytes = std::size_t{64} * 1024 * 1024;

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// libpng's own handlers print to standard error; ours keep its words for the one message we give.
void keepError(png_structp png, png_const_charp message) {
    if (auto* kept = static_cast<std::string*>(png_get_error_ptr(png))) {
        *kept = message;
    }
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

struct MemoryReader {
    const std::string* bytes = nullptr;
    std::size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep data, png_size_t length) {
    auto& reader = *static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader.bytes->size() - reader.at) {
        png_error(png, "the file ends early");
    }
    std::memcpy(data, reader.bytes->data() + reader.at, length);
    reader.at += length;
}

// libpng reports errors by longjmp; this wrapper keeps that inside the functions below.
struct WriteContext {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteContext() { png_destroy_write_struct(&png, &info); }
};

struct ReadContext {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadContext() { png_destroy_read_struct(&png, &info, nullptr); }
};

// How the rows are laid out and packed: `rows` holds a byte a sample; bitDepth below 8 packs them.
struct RowLayout {
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    std::size_t rowBytes = 0;
};

// Encodes into memory; false when libpng fails.
bool encodeRows(std::string& encoded, int width, int height, const RowLayout& layout,
                const std::vector<png_color>& palette, const std::vector<std::uint8_t>& rows,
                std::optional<PixelAspect> aspect) {
    WriteContext context;
    context.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, keepError, ignoreWarning);
    context.info = context.png ? png_create_info_struct(context.png) : nullptr;
    if (!context.info) {
        return false;
    }
    if (setjmp(png_jmpbuf(context.png))) {
        return false;
    }
    png_set_write_fn(context.png, &encoded, appendToString, flushNothing);
    png_set_IHDR(context.png, context.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 layout.bitDepth, layout.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) {
        png_set_PLTE(context.png, context.info, palette.data(), static_cast<int>(palette.size()));
    }
    if (aspect) {
        png_set_pHYs(context.png, context.info, aspect->x, aspect->y, PNG_RESOLUTION_UNKNOWN);
    }
    // Fixed settings so that the same pixels always give the same bytes.
    png_set_compression_level(context.png, 9);
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_filter(context.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE); // what packs indices best
    }
    png_write_info(context.png, context.info);
    if (layout.bitDepth < 8) {
        png_set_packing(context.png);
    }
    for (int y = 0; y < height; ++y) {
        png_write_row(context.png, rows.data() + static_cast<std::size_t>(y) * layout.rowBytes);
    }
    png_write_end(context.png, nullptr);
    return true;
}

std::vector<std::uint8_t> rgbRows(const Frame& frame) {
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 3;
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(frame.height));
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        rows[i * 3] = static_cast<std::uint8_t>(frame.pixels[i] >> 16);
        rows[i * 3 + 1] = static_cast<std::uint8_t>(frame.pixels[i] >> 8);
        rows[i * 3 + 2] = static_cast<std::uint8_t>(frame.pixels[i]);
    }
    return rows;
}

} // namespace

bool encodeRgbPng(const Frame& frame, std::optional<PixelAspect> aspect, std::string& encoded) {
    return encodeRows(encoded, frame.width, frame.height,
                      RowLayout{PNG_COLOR_TYPE_RGB, 8, static_cast<std::size_t>(frame.width) * 3}, {},
                      rgbRows(frame), aspect);
}

// Encoded in memory, then written in one checked step, so that a failure leaves nothing behind.
std::string writeRgbPng(const std::filesystem::path& path, const Frame& frame,
                        std::optional<PixelAspect> aspect, Existing existing) {
    std::string encoded;
    if (!encodeRgbPng(frame, aspect, encoded)) {
        return "cannot encode " + printable(path.string());
    }
    return writeWholeFile(path, encoded, existing);
}

namespace {

std::vector<png_color> pngColours(const std::vector<std::uint32_t>& palette) {
    std::vector<png_color> colours;
    colours.reserve(palette.size());
    for (std::uint32_t rgb : palette) {
        colours.push_back(png_color{static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                                    static_cast<png_byte>(rgb)});
    }
    return colours;
}

} // namespace

std::string writeIndexedPng(const std::filesystem::path& path, int width, int height,
                            const std::vector<std::uint8_t>& indices,
                            const std::vector<std::uint32_t>& palette) {
    std::string encoded;
    if (!encodeRows(encoded, width, height,
                    RowLayout{PNG_COLOR_TYPE_PALETTE, 8, static_cast<std::size_t>(width)},
                    pngColours(palette), indices, std::nullopt)) {
        return "cannot encode " + printable(path.string());
    }
    return writeWholeFile(path, encoded);
}

bool encodePackedIndexedPng(int width, int height, const std::vector<std::uint8_t>& indices,
                            const std::vector<std::uint32_t>& palette, std::string& encoded) {
    const std::size_t colours = palette.size();
    if (colours == 0 || colours > 256 || width <= 0 || height <= 0 ||
        indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) ||
        std::any_of(indices.begin(), indices.end(), [colours](std::uint8_t i) { return i >= colours; })) {
        return false;
    }
    const int bitDepth = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
    return encodeRows(encoded, width, height,
                      RowLayout{PNG_COLOR_TYPE_PALETTE, bitDepth, static_cast<std::size_t>(width)},
                      pngColours(palette), indices, std::nullopt);
}

std::string readPng(const std::filesystem::path& path, PngImage& image, PngLimits limits) {
    std::string bytes;
    const host::HostFileRead read = host::readHostFile(path, maxPngFileBytes, bytes, host::OverBound::refuse);
    if (read.error != host::HostFileError::none) {
        return "cannot read " + printable(path.string()) + ": " +
               host::describeHostFileError(read, maxPngFileBytes);
    }
    return decodePng(bytes, image, limits, printable(path.string()));
}

namespace {

// The steps below run under decodePng's setjmp: a libpng error jumps back over them, so they hold nothing
// with a destructor; the buffers they fill are decodePng's.

void pointRows(std::vector<png_bytep>& rows, std::uint8_t* data, int height, std::size_t rowBytes) {
    rows.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] = data + static_cast<std::size_t>(y) * rowBytes;
    }
}

void readPalette(const ReadContext& context, PngImage& image) {
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(context.png, context.info, &entries, &count);
    for (int i = 0; i < count; ++i) {
        image.palette.push_back((std::uint32_t{entries[i].red} << 16) |
                                (std::uint32_t{entries[i].green} << 8) | entries[i].blue);
    }
}

void readPaletted(const ReadContext& context, PngImage& image, std::vector<png_bytep>& rows, int bitDepth) {
    readPalette(context, image);
    if (bitDepth < 8) {
        png_set_packing(context.png);
    }
    png_read_update_info(context.png, context.info);
    image.indices.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    pointRows(rows, image.indices.data(), image.height, static_cast<std::size_t>(image.width));
    png_read_image(context.png, rows.data());
    png_read_end(context.png, nullptr);
    image.pixels.resize(image.indices.size());
    for (std::size_t i = 0; i < image.indices.size(); ++i) {
        const std::uint8_t index = image.indices[i];
        image.pixels[i] = index < image.palette.size() ? (0xFF000000U | image.palette[index]) : 0xFF000000U;
    }
}

// Asks libpng for 8-bit RGBA, whatever the file holds.
void expandToRgba(const ReadContext& context, int colourType, int bitDepth) {
    if (bitDepth == 16) {
        png_set_strip_16(context.png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(context.png);
    }
    if (bitDepth < 8) {
        png_set_expand(context.png);
    }
    if (png_get_valid(context.png, context.info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(context.png);
    }
    png_set_filler(context.png, 0xFF, PNG_FILLER_AFTER);
}

void readTrueColour(const ReadContext& context, PngImage& image, std::vector<std::uint8_t>& data,
                    std::vector<png_bytep>& rows, int colourType, int bitDepth) {
    expandToRgba(context, colourType, bitDepth);
    png_read_update_info(context.png, context.info);
    const auto width = static_cast<std::size_t>(image.width);
    const auto height = static_cast<std::size_t>(image.height);
    data.resize(width * height * 4);
    pointRows(rows, data.data(), image.height, width * 4);
    png_read_image(context.png, rows.data());
    png_read_end(context.png, nullptr);
    image.pixels.resize(width * height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = (std::uint32_t{data[i * 4 + 3]} << 24) | (std::uint32_t{data[i * 4]} << 16) |
                          (std::uint32_t{data[i * 4 + 1]} << 8) | data[i * 4 + 2];
    }
}

} // namespace

std::string decodePng(const std::string& bytes, PngImage& image, PngLimits limits, const std::string& name) {
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        return name + " is not a PNG file";
    }
    MemoryReader reader{&bytes, 8};
    // Everything with a destructor lives from before the setjmp, so that an error's longjmp back to it
    // skips no destructor.
    std::vector<std::uint8_t> data;
    std::vector<png_bytep> rows;
    std::string problem;
    ReadContext context;
    context.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &problem, keepError, ignoreWarning);
    context.info = context.png ? png_create_info_struct(context.png) : nullptr;
    if (!context.info) {
        return "out of memory";
    }
    if (setjmp(png_jmpbuf(context.png))) {
        return name + " is not a readable PNG file" +
               (problem.empty() ? "" : " (" + printable(problem) + ")");
    }
    png_set_read_fn(context.png, &reader, readFromMemory);
    png_set_sig_bytes(context.png, 8);
    png_set_user_limits(context.png, 8192, 8192);
    png_read_info(context.png, context.info);
    const auto width = static_cast<int>(png_get_image_width(context.png, context.info));
    const auto height = static_cast<int>(png_get_image_height(context.png, context.info));
    // Refused from the header, before a byte of the image is allocated.
    if (width > limits.maxWidth || height > limits.maxHeight) {
        return name + ": the image is " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels, larger than " + std::to_string(limits.maxWidth) + "x" +
               std::to_string(limits.maxHeight);
    }
    const int colourType = png_get_color_type(context.png, context.info);
    const int bitDepth = png_get_bit_depth(context.png, context.info);

    image = PngImage{};
    image.width = width;
    image.height = height;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        readPaletted(context, image, rows, bitDepth);
    } else {
        readTrueColour(context, image, data, rows, colourType, bitDepth);
    }
    return {};
}

} // namespace kestovar::host
