#include "frontends/terminal/kitty.h"
#include "frontends/terminal/sixel.h"
#include "host/png.h"
#include "screen_model.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <zlib.h>

namespace kestovar::frontends::terminal {
namespace {

using testing::fromBase64;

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

// A PNG's pixels as RGB bytes.
std::string rgbOfPng(const std::string& png) {
    host::PngImage image;
    EXPECT_EQ(host::decodePng(png, image, {}, "payload"), "");
    std::string bytes;
    for (const std::uint32_t p : image.pixels) {
        bytes += static_cast<char>(p >> 16);
        bytes += static_cast<char>(p >> 8);
        bytes += static_cast<char>(p);
    }
    return bytes;
}

// The pixels the commands carry as RGB bytes, whichever form they come in, checked for the chunking rules
// on the way: a single command needs no m key, a chunked one has m=1 on all but the last.
std::string kittyPixels(const std::vector<KittyCommand>& commands, std::size_t expectedSize) {
    std::string payload;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const bool last = i + 1 == commands.size();
        const auto m = commands[i].keys.find("m");
        EXPECT_EQ(m == commands[i].keys.end() ? "0" : m->second, last ? "0" : "1") << "chunk " << i;
        EXPECT_EQ(commands[i].keys.at("q"), "2") << "a reply would reach the keyboard";
        EXPECT_LE(commands[i].payload.size(), 4096U);
        if (!last) {
            EXPECT_EQ(commands[i].payload.size() % 4, 0U);
        }
        payload += commands[i].payload;
    }
    std::string packed = fromBase64(payload);
    if (!commands.empty() && commands[0].keys.contains("f") && commands[0].keys.at("f") == "100") {
        EXPECT_EQ(commands[0].keys.count("o"), 0U) << "a PNG is packed already";
        return rgbOfPng(packed);
    }
    EXPECT_EQ(commands.empty() ? "" : commands[0].keys.at("f"), "24");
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
    const auto commands = kittyCommands(encodeKittyImage(frame, 9, 64, 30, KittyForms::pngToo));
    ASSERT_FALSE(commands.empty());
    const auto& first = commands[0].keys;
    EXPECT_EQ(first.at("a"), "T");
    EXPECT_EQ(first.at("i"), "9");
    EXPECT_EQ(first.at("c"), "64");
    EXPECT_EQ(first.at("r"), "30");
    EXPECT_EQ(first.at("C"), "1") << "the cursor must not move, or the screen could scroll";
    for (std::size_t i = 1; i < commands.size(); ++i) {
        EXPECT_EQ(commands[i].keys.count("a"), 0U) << "later chunks carry only m and q";
    }
    EXPECT_EQ(kittyPixels(commands, 320 * 200 * 3), rgbOf(frame, {0, 0, 320, 200}));
}

// The width and height a payload says, from s and v or from its PNG.
std::pair<int, int> kittySize(const std::vector<KittyCommand>& commands) {
    const auto& keys = commands.at(0).keys;
    if (keys.contains("f") && keys.at("f") == "100") {
        std::string payload;
        for (const KittyCommand& command : commands) {
            payload += command.payload;
        }
        host::PngImage image;
        EXPECT_EQ(host::decodePng(fromBase64(payload), image, {}, "payload"), "");
        return {image.width, image.height};
    }
    return {std::stoi(keys.at("s")), std::stoi(keys.at("v"))};
}

// The key's value, or its default where the command leaves it out.
std::string keyOr(const KittyCommand& command, const std::string& key, const std::string& otherwise) {
    const auto found = command.keys.find(key);
    return found == command.keys.end() ? otherwise : found->second;
}

// A picture of few flat colours, as the screen is: the pattern frame's colours in bands wide enough that
// a palette packs them far below RGB.
Frame flatFrame(int width, int height) {
    Frame frame = patternFrame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame.pixels[static_cast<std::size_t>(y * width + x)] = std::array<std::uint32_t, 3>{
                0x000000, 0xAAAAAA, 0xAA00AA}[static_cast<std::size_t>((x / 16 + y / 8) % 3)];
        }
    }
    return frame;
}

struct KittyPatchCase {
    const char* name;
    bool flat; // few flat colours; else the busy pattern
    PixelRect rect;
};

void PrintTo(const KittyPatchCase& c, std::ostream* out) {
    *out << c.name;
}

class KittyPatches : public ::testing::TestWithParam<KittyPatchCase> {};

// Whichever form a patch takes (a palette PNG, zlib RGB or plain RGB, chosen by size), it edits frame 1
// of the picture at the rect with exactly the rect's pixels, and the offsets left out are 0.
TEST_P(KittyPatches, ReplaceTheRectWithItsPixelsInTheShortestForm) {
    const KittyPatchCase& c = GetParam();
    const Frame frame = c.flat ? flatFrame(320, 200) : patternFrame(320, 200);
    const std::string bytes = encodeKittyPatch(frame, 9, c.rect);
    const auto commands = kittyCommands(bytes);
    ASSERT_FALSE(commands.empty());
    const KittyCommand& first = commands[0];
    EXPECT_EQ(first.keys.at("a"), "f");
    EXPECT_EQ(first.keys.at("r"), "1");
    EXPECT_EQ(first.keys.at("i"), "9");
    EXPECT_EQ(keyOr(first, "x", "0"), std::to_string(c.rect.x));
    EXPECT_EQ(keyOr(first, "y", "0"), std::to_string(c.rect.y));
    EXPECT_EQ(kittySize(commands), std::make_pair(c.rect.width, c.rect.height));
    const auto area = static_cast<std::size_t>(c.rect.width * c.rect.height);
    EXPECT_EQ(kittyPixels(commands, area * 3), rgbOf(frame, c.rect));

    // Never longer than the same patch as zlib-packed RGB, the form every terminal takes: at zlib's best
    // for a small part, at the quicker level 7 for a larger one.
    const std::string raw = rgbOf(frame, c.rect);
    std::string packed(compressBound(static_cast<uLong>(raw.size())), '\0');
    auto size = static_cast<uLongf>(packed.size());
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                        area <= 4096 ? 9 : 7),
              Z_OK);
    packed.resize(size);
    const std::string rgbKeys = "a=f,r=1,i=9,f=24,s=" + std::to_string(c.rect.width) +
                                ",v=" + std::to_string(c.rect.height) + ",o=z,x=" + std::to_string(c.rect.x) +
                                ",y=" + std::to_string(c.rect.y) + ",q=2";
    const std::size_t chunks = (base64(packed).size() + 4095) / 4096;
    EXPECT_LE(bytes.size(), rgbKeys.size() + base64(packed).size() + chunks * 12);
    if (c.flat && area >= 1000) {
        EXPECT_EQ(first.keys.at("f"), "100") << "a palette packs flat colours best";
    }
    if (area <= 16) {
        EXPECT_NE(keyOr(first, "f", ""), "100") << "a PNG's own chunks outweigh a few pixels";
    }
}

const KittyPatchCase kittyPatchCases[] = {
    {"a marker of flat colours", true, {17, 76, 36, 9}},
    {"a name line of flat colours", true, {24, 176, 79, 7}},
    {"a large flat part, as a page turn", true, {0, 16, 320, 150}},
    {"a busy part", false, {8, 16, 24, 8}},
    {"a large busy part in chunks", false, {0, 0, 320, 120}},
    {"one pixel at the origin", true, {0, 0, 1, 1}},
    {"four pixels", false, {5, 9, 2, 2}},
};

INSTANTIATE_TEST_SUITE_P(Rects, KittyPatches, ::testing::ValuesIn(kittyPatchCases), [](const auto& testCase) {
    return kestovar::testing::testNameOf(testCase.param.name);
});

// Flat colours go to kitty as a palette PNG, to the other terminals that speak its protocol as RGB.
TEST(KittyGraphics, SendsFlatColoursAsAPalettePngWhereTheTerminalIsKitty) {
    const Frame frame = flatFrame(320, 200);
    for (const auto& [forms, format] :
         {std::pair{KittyForms::pngToo, "100"}, std::pair{KittyForms::rgb, "24"}}) {
        const auto commands = kittyCommands(encodeKittyImage(frame, 9, 64, 30, forms));
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands[0].keys.at("f"), format);
        EXPECT_EQ(kittyPixels(commands, 320 * 200 * 3), rgbOf(frame, {0, 0, 320, 200}));
    }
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
    return kestovar::testing::testNameOf(testCase.param.name);
});

struct SixelPatchCase {
    const char* name;
    PixelRect rect;    // the patch, in a 64x48 frame
    PixelRect changed; // where the picture changed from what the terminal shows
    bool busy;         // the busy pattern under the change; else one flat colour
};

void PrintTo(const SixelPatchCase& c, std::ostream* out) {
    *out << c.name;
}

class SixelPatches : public ::testing::TestWithParam<SixelPatchCase> {};

// Painted over what the terminal shows, a patch leaves it as the picture: every pixel it paints has the
// picture's colour, and every pixel it leaves alone was already right. It is never longer than the rect
// sent whole.
TEST_P(SixelPatches, TurnWhatTheTerminalShowsIntoThePicture) {
    const SixelPatchCase& c = GetParam();
    const Frame before = c.busy ? patternFrame(64, 48) : kestovar::testing::solidFrame(64, 48, 0xAAAAAA);
    Frame after = before;
    for (int y = c.changed.y; y < c.changed.y + c.changed.height; ++y) {
        for (int x = c.changed.x; x < c.changed.x + c.changed.width; ++x) {
            after.pixels[static_cast<std::size_t>(y * 64 + x)] = (x + y) % 2 == 0 ? 0xAA00AA : 0x000000;
        }
    }
    const std::string patch = encodeSixelPatch(before, after, c.rect);
    const SixelImage image = decodeSixel(patch);
    ASSERT_EQ(image.width, c.rect.width);
    ASSERT_EQ(image.height, c.rect.height);
    for (int y = 0; y < c.rect.height; ++y) {
        for (int x = 0; x < c.rect.width; ++x) {
            const auto& pixel = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            const std::uint32_t wanted = after.at(c.rect.x + x, c.rect.y + y);
            if (pixel) {
                EXPECT_EQ(*pixel, percentOf(wanted)) << x << "," << y;
            } else {
                EXPECT_EQ(before.at(c.rect.x + x, c.rect.y + y), wanted) << "left wrong at " << x << "," << y;
            }
        }
    }
    EXPECT_LE(patch.size(), encodeSixel(after, c.rect).size());
}

const SixelPatchCase sixelPatchCases[] = {
    {"a marker inside one band", {8, 6, 40, 18}, {20, 7, 3, 3}, true},
    {"a change across two bands", {0, 0, 64, 24}, {30, 4, 5, 4}, true},
    {"a change in the last band, cut short", {10, 20, 30, 27}, {12, 44, 4, 3}, false},
    {"a change in the first row only", {0, 12, 64, 12}, {0, 12, 64, 1}, false},
    {"all of it changed", {16, 16, 16, 16}, {16, 16, 16, 16}, true},
};

INSTANTIATE_TEST_SUITE_P(Changes, SixelPatches, ::testing::ValuesIn(sixelPatchCases),
                         [](const auto& testCase) {
                             return kestovar::testing::testNameOf(testCase.param.name);
                         });

// One pixel changed in a busy rect: only that pixel is drawn, with only its register defined, so that the
// patch is a small fraction of the rect drawn whole.
TEST(SixelEncodingSize, PatchesOnlyThePixelsThatChanged) {
    const Frame before = patternFrame(300, 60);
    Frame after = before;
    after.pixels[static_cast<std::size_t>(40 * 300 + 150)] = 0xFFFFFF;
    const std::string patch = encodeSixelPatch(before, after, {0, 0, 300, 60});
    const SixelImage image = decodeSixel(patch);
    std::size_t painted = 0;
    for (const auto& pixel : image.pixels) {
        painted += pixel.has_value() ? 1 : 0;
    }
    EXPECT_EQ(painted, 1U);
    EXPECT_EQ(std::count(patch.begin(), patch.end(), '#'), 2) << "one register defined and used";
    EXPECT_LT(patch.size() * 20, encodeSixel(after, {0, 0, 300, 60}).size());
}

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
