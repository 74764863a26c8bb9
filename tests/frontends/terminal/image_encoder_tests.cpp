#include "frontends/terminal/kitty.h"
#include "frontends/terminal/sixel.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <zlib.h>

namespace kestovar::frontends::terminal {
namespace {

Frame patternFrame(int width, int height) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto i = static_cast<std::size_t>((x / 3 + y / 2) % 4);
            frame.pixels.push_back(std::array<std::uint32_t, 4>{0x000000, 0x55FFFF, 0xFF55FF, 0xAAAAAA}[i]);
        }
    }
    return frame;
}

std::string rgbOf(const Frame& frame, const PixelRect& rect) {
    std::string bytes;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const std::uint32_t p = frame.at(x, y);
            bytes += static_cast<char>(p >> 16);
            bytes += static_cast<char>(p >> 8);
            bytes += static_cast<char>(p);
        }
    }
    return bytes;
}

std::string fromBase64(std::string_view text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') {
            break;
        }
        const std::size_t value = alphabet.find(c);
        EXPECT_NE(value, std::string::npos) << "not base64: " << c;
        bits = bits << 6 | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// One graphics command: its keys and its payload.
struct KittyCommand {
    std::map<std::string, std::string> keys;
    std::string payload;
};

std::vector<KittyCommand> kittyCommands(std::string_view bytes) {
    std::vector<KittyCommand> commands;
    while (!bytes.empty()) {
        EXPECT_EQ(bytes.substr(0, 3), "\x1b_G");
        const std::size_t end = bytes.find("\x1b\\");
        EXPECT_NE(end, std::string_view::npos);
        if (bytes.substr(0, 3) != "\x1b_G" || end == std::string_view::npos) {
            break;
        }
        const std::string_view body = bytes.substr(3, end - 3);
        const std::size_t semicolon = body.find(';');
        KittyCommand command;
        std::string_view keys = body.substr(0, semicolon);
        command.payload = semicolon == std::string_view::npos ? "" : std::string(body.substr(semicolon + 1));
        while (!keys.empty()) {
            const std::size_t comma = keys.find(',');
            const std::string_view pair = keys.substr(0, comma);
            const std::size_t equals = pair.find('=');
            command.keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
            keys = comma == std::string_view::npos ? std::string_view{} : keys.substr(comma + 1);
        }
        commands.push_back(command);
        bytes.remove_prefix(end + 2);
    }
    return commands;
}

// The pixels the commands carry, checked for the chunking rules on the way.
std::string kittyPixels(const std::vector<KittyCommand>& commands, std::size_t expectedSize) {
    std::string payload;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const bool last = i + 1 == commands.size();
        EXPECT_EQ(commands[i].keys.at("m"), last ? "0" : "1") << "chunk " << i;
        EXPECT_EQ(commands[i].keys.at("q"), "2") << "a reply would reach the keyboard";
        EXPECT_LE(commands[i].payload.size(), 4096U);
        if (!last) {
            EXPECT_EQ(commands[i].payload.size() % 4, 0U);
        }
        payload += commands[i].payload;
    }
    std::string packed = fromBase64(payload);
    if (commands.empty() || !commands[0].keys.contains("o")) {
        return packed;
    }
    std::string pixels(expectedSize, '\0');
    auto size = static_cast<uLongf>(pixels.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(pixels.data()), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())),
              Z_OK);
    pixels.resize(size);
    return pixels;
}

TEST(Base64, EncodesTheStandardVectors) {
    EXPECT_EQ(base64(""), "");
    EXPECT_EQ(base64("f"), "Zg==");
    EXPECT_EQ(base64("fo"), "Zm8=");
    EXPECT_EQ(base64("foo"), "Zm9v");
    EXPECT_EQ(base64("foob"), "Zm9vYg==");
    EXPECT_EQ(base64("fooba"), "Zm9vYmE=");
    EXPECT_EQ(base64("foobar"), "Zm9vYmFy");
    EXPECT_EQ(base64(std::string("\xFF\xFE\x00", 3)), "//4A");
}

TEST(KittyGraphics, SendsTheWholeFrameInChunksAndPlacesItOverTheCells) {
    const Frame frame = patternFrame(320, 200);
    const auto commands = kittyCommands(encodeKittyImage(frame, 9, 64, 30));
    ASSERT_FALSE(commands.empty());
    const auto& first = commands[0].keys;
    EXPECT_EQ(first.at("a"), "T");
    EXPECT_EQ(first.at("i"), "9");
    EXPECT_EQ(first.at("f"), "24");
    EXPECT_EQ(first.at("s"), "320");
    EXPECT_EQ(first.at("v"), "200");
    EXPECT_EQ(first.at("c"), "64");
    EXPECT_EQ(first.at("r"), "30");
    EXPECT_EQ(first.at("C"), "1") << "the cursor must not move, or the screen could scroll";
    for (std::size_t i = 1; i < commands.size(); ++i) {
        EXPECT_EQ(commands[i].keys.count("a"), 0U) << "later chunks carry only m and q";
    }
    EXPECT_EQ(kittyPixels(commands, 320 * 200 * 3), rgbOf(frame, {0, 0, 320, 200}));
}

TEST(KittyGraphics, PatchesAPartOfThePictureOnTheScreen) {
    const Frame frame = patternFrame(64, 48);
    const PixelRect rect{8, 16, 24, 8};
    const auto commands = kittyCommands(encodeKittyPatch(frame, 9, rect));
    ASSERT_FALSE(commands.empty());
    const auto& first = commands[0].keys;
    EXPECT_EQ(first.at("a"), "f");
    EXPECT_EQ(first.at("r"), "1");
    EXPECT_EQ(first.at("i"), "9");
    EXPECT_EQ(first.at("x"), "8");
    EXPECT_EQ(first.at("y"), "16");
    EXPECT_EQ(first.at("s"), "24");
    EXPECT_EQ(first.at("v"), "8");
    EXPECT_EQ(kittyPixels(commands, 24 * 8 * 3), rgbOf(frame, rect));
}

TEST(KittyGraphics, DeletesItsPictureQuietly) {
    const auto commands = kittyCommands(encodeKittyDelete(9));
    ASSERT_EQ(commands.size(), 1U);
    EXPECT_EQ(commands[0].keys.at("a"), "d");
    EXPECT_EQ(commands[0].keys.at("i"), "9");
    EXPECT_EQ(commands[0].keys.at("q"), "2");
}

// Reads a sixel image back: each pixel the percent colour of the register painted there last, or nothing.
struct SixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::optional<std::array<int, 3>>> pixels;
};

std::vector<int> numbersAt(std::string_view text, std::size_t& i) {
    std::vector<int> values(1, 0);
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == ';')) {
        if (text[i] == ';') {
            values.push_back(0);
        } else {
            values.back() = values.back() * 10 + (text[i] - '0');
        }
        ++i;
    }
    return values;
}

SixelImage decodeSixel(std::string_view bytes) {
    SixelImage image;
    const std::size_t start = bytes.find('q');
    EXPECT_EQ(bytes.substr(0, 2), "\x1bP");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x1b\\");
    std::size_t i = start + 1;
    EXPECT_EQ(bytes[i], '"');
    ++i;
    const auto raster = numbersAt(bytes, i);
    EXPECT_EQ(raster.size(), 4U);
    EXPECT_EQ(raster[0], 1);
    EXPECT_EQ(raster[1], 1) << "pixels must be square";
    image.width = raster[2];
    image.height = raster[3];
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    std::map<int, std::array<int, 3>> registers;
    int colour = 0;
    int x = 0;
    int band = 0;
    const std::size_t end = bytes.size() - 2;
    while (i < end) {
        const char c = bytes[i];
        if (c == '#') {
            ++i;
            const auto values = numbersAt(bytes, i);
            colour = values[0];
            if (values.size() == 5) {
                EXPECT_EQ(values[1], 2) << "colours are given as RGB";
                registers[colour] = {values[2], values[3], values[4]};
            }
            continue;
        }
        int repeat = 1;
        if (c == '!') {
            ++i;
            repeat = numbersAt(bytes, i)[0];
        } else if (c == '$') {
            x = 0;
            ++i;
            continue;
        } else if (c == '-') {
            x = 0;
            band += 6;
            ++i;
            continue;
        }
        const char sixel = bytes[i];
        EXPECT_TRUE(sixel >= '?' && sixel <= '~') << "byte " << i;
        for (int k = 0; k < repeat; ++k, ++x) {
            for (int bit = 0; bit < 6; ++bit) {
                if (((sixel - '?') >> bit) & 1) {
                    const int y = band + bit;
                    EXPECT_LT(x, image.width);
                    EXPECT_LT(y, image.height) << "painted below the image";
                    if (x < image.width && y < image.height) {
                        auto& pixel = image.pixels[static_cast<std::size_t>(y * image.width + x)];
                        EXPECT_EQ(registers.count(colour), 1U) << "register used before it was set";
                        pixel = registers[colour];
                    }
                }
            }
        }
        ++i;
    }
    return image;
}

std::array<int, 3> percentOf(std::uint32_t rgb) {
    return {static_cast<int>((((rgb >> 16) & 0xFF) * 100 + 127) / 255),
            static_cast<int>((((rgb >> 8) & 0xFF) * 100 + 127) / 255),
            static_cast<int>(((rgb & 0xFF) * 100 + 127) / 255)};
}

struct SixelCase {
    const char* name;
    int width;
    int height;
    PixelRect rect;
};

void PrintTo(const SixelCase& c, std::ostream* out) {
    *out << c.name;
}

class SixelEncoding : public ::testing::TestWithParam<SixelCase> {};

TEST_P(SixelEncoding, PaintsEveryPixelOfTheRectOnceInItsColour) {
    const SixelCase& c = GetParam();
    const Frame frame = patternFrame(c.width, c.height);
    const SixelImage image = decodeSixel(encodeSixel(frame, c.rect));
    ASSERT_EQ(image.width, c.rect.width);
    ASSERT_EQ(image.height, c.rect.height);
    for (int y = 0; y < c.rect.height; ++y) {
        for (int x = 0; x < c.rect.width; ++x) {
            const auto& pixel = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            ASSERT_TRUE(pixel.has_value()) << x << "," << y;
            EXPECT_EQ(*pixel, percentOf(frame.at(c.rect.x + x, c.rect.y + y))) << x << "," << y;
        }
    }
}

const SixelCase sixelCases[] = {
    {"whole frame, height a multiple of six", 40, 24, {0, 0, 40, 24}},
    {"whole frame, last band cut", 37, 23, {0, 0, 37, 23}},
    {"part inside the frame", 64, 48, {13, 7, 20, 11}},
    {"one pixel", 8, 8, {3, 3, 1, 1}},
};

INSTANTIATE_TEST_SUITE_P(Rects, SixelEncoding, ::testing::ValuesIn(sixelCases), [](const auto& testCase) {
    std::string name = testCase.param.name;
    for (char& ch : name) {
        ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
});

TEST(SixelEncodingSize, RepeatsLongRunsInsteadOfWritingThem) {
    Frame frame;
    frame.width = 300;
    frame.height = 6;
    frame.pixels.assign(300 * 6, 0x0000AA);
    const std::string bytes = encodeSixel(frame, {0, 0, 300, 6});
    EXPECT_LT(bytes.size(), 60U);
    EXPECT_NE(bytes.find("!300~"), std::string::npos);
}

} // namespace
} // namespace kestovar::frontends::terminal
