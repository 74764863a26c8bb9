#pragma once

#include "host/output_file.h"
#include "host/rgb_frame.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestovar::host {

struct PixelAspect {
    std::uint32_t x = 1; // relative width of one pixel
    std::uint32_t y = 1;
};

// An image read from a PNG file, whatever its colour type, as 0xRRGGBB with the alpha in the top byte.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // For palette images: the index of each pixel, and the palette as 0xRRGGBB.
    std::vector<std::uint8_t> indices;
    std::vector<std::uint32_t> palette;
};

// The largest image readPng decodes; a larger one is refused from its header, before any allocation.
struct PngLimits {
    int maxWidth = 4096;
    int maxHeight = 4096;
};

// Each returns an error text naming the file, empty on success. The writers encode in memory and write the
// file through an OutputFile, so that a failed write leaves nothing behind; the reader reads only a regular
// file of bounded size.
std::string writeRgbPng(const std::filesystem::path& path, const Frame& frame,
                        std::optional<PixelAspect> aspect = std::nullopt,
                        Existing existing = Existing::replace);
std::string writeIndexedPng(const std::filesystem::path& path, int width, int height,
                            const std::vector<std::uint8_t>& indices,
                            const std::vector<std::uint32_t>& palette);
// The PNG bytes of a palette image (at most 256 colours, each index below the palette's size) at the
// fewest bits a pixel that its palette needs, unfiltered: the smallest file for a picture of a few flat
// colours, as a terminal is sent often. False when it cannot be encoded.
bool encodePackedIndexedPng(int width, int height, const std::vector<std::uint8_t>& indices,
                            const std::vector<std::uint32_t>& palette, std::string& encoded);
// The PNG file's bytes of a frame, for a writer that chooses the name itself; false when it cannot be
// encoded.
bool encodeRgbPng(const Frame& frame, std::optional<PixelAspect> aspect, std::string& encoded);
std::string readPng(const std::filesystem::path& path, PngImage& image, PngLimits limits = {});
// The same for a PNG file's bytes already in memory; name is how the messages call it.
std::string decodePng(const std::string& bytes, PngImage& image, PngLimits limits, const std::string& name);

} // namespace kestovar::host
