/*
 * Encodes palette images as packed PNGs and decodes them again to show that each pixel's colour
 * survives and that the header carries the smallest bit depth. A table of sizes and colour counts
 * drives the round trip: indices and palette are computed, encoded into a string, decoded and
 * compared pixel by pixel. A second table holds inputs that the encoder must turn down.
 */
#include "host/png.h"

#include "support/host_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kestovar::host {
namespace {

struct PackedCase {
    const char* name;
    int width;
    int height;
    std::size_t colours;
    int bitDepth; // what the palette's size needs
};

void PrintTo(const PackedCase& c, std::ostream* out) {
    *out << c.name;
}

class PackedIndexedPng : public ::testing::TestWithParam<PackedCase> {};

// Read back, the pixels are those encoded, at the fewest bits a pixel, for widths that leave part of the
// last byte of each row unused.
TEST_P(PackedIndexedPng, ReadsBackAsEncodedAtTheFewestBits) {
    const PackedCase& c = GetParam();
    std::vector<std::uint32_t> palette;
    for (std::size_t i = 0; i < c.colours; ++i) {
        // The factor is odd, so the products differ modulo 2^24 and no two entries share a colour;
        // a wrong index therefore shows as a wrong colour. Entry 0 is 0x102030 and entry 1 is
        // 0x112335.
        palette.push_back(static_cast<std::uint32_t>(i * 0x010305 + 0x102030) & 0xFFFFFF);
    }
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // The remainder keeps each index inside the palette: with three colours, x = 1 and y =
            // 1 give 10 % 3 = 1.
            indices.push_back(static_cast<std::uint8_t>((x * 7 + y * 3) % static_cast<int>(c.colours)));
        }
    }
    std::string png;
    ASSERT_TRUE(encodePackedIndexedPng(c.width, c.height, indices, palette, png));
    // A PNG starts with an 8-byte signature, then the IHDR chunk's length, type, width and height
    // at 4 bytes each, so the bit depth is byte 8 + 16 = 24. The size check stops the test before
    // a short string is indexed.
    ASSERT_GT(png.size(), 25U);
    EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(png[24])), c.bitDepth) << "IHDR's bit depth";
    PngImage image;
    ASSERT_EQ(decodePng(png, image, {}, "packed"), "");
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    ASSERT_EQ(image.pixels.size(), indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        EXPECT_EQ(image.pixels[i] & 0xFFFFFF, palette[indices[i]]) << "pixel " << i;
    }
}

// clang-format off
const PackedCase packedCases[] = {
    {"two colours at one bit",          13, 5, 2,   1},
    {"one colour at one bit",           9,  2, 1,   1},
    {"four colours at two bits",        7,  3, 4,   2},
    {"three colours at two bits",       5,  4, 3,   2},
    {"sixteen colours at four bits",    11, 3, 16,  4},
    {"seventeen colours at eight bits", 6,  6, 17,  8},
    {"all 256 colours",                 32, 8, 256, 8},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Palettes, PackedIndexedPng, ::testing::ValuesIn(packedCases),
                         [](const auto& testCase) {
                             return kestovar::testing::testNameOf(testCase.param.name);
                         });

// What cannot be a palette image is refused before libpng sees it, and nothing is written.
TEST(PackedIndexedPngRefusal, RefusesWhatIsNoPaletteImage) {
    const std::vector<std::uint32_t> two{0x000000, 0xFFFFFF};
    const std::vector<std::uint32_t> tooMany(257, 0x123456);
    struct Refused {
        const char* why;
        // With no width the pixel count is 0 and the empty index list matches it, so the size
        // itself must cause the refusal.
        int width;
        int height;
        std::vector<std::uint8_t> indices;
        const std::vector<std::uint32_t>* palette;
    };
    const std::vector<std::uint32_t> none;
    const Refused refused[] = {
        {"an index past the palette", 2, 1, {0, 2}, &two},
        {"fewer indices than pixels", 2, 2, {0, 1, 0}, &two},
        {"more indices than pixels", 1, 1, {0, 1}, &two},
        {"no colours", 1, 1, {0}, &none},
        {"more than 256 colours", 1, 1, {0}, &tooMany},
        {"no width", 0, 1, {}, &two},
        {"a negative height", 1, -1, {}, &two},
    };
    for (const Refused& r : refused) {
        std::string png;
        EXPECT_FALSE(encodePackedIndexedPng(r.width, r.height, r.indices, *r.palette, png)) << r.why;
        EXPECT_TRUE(png.empty()) << r.why;
    }
}

} // namespace
} // namespace kestovar::host
