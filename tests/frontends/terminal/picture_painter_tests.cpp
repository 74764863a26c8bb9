#include "frontends/terminal/painters.h"
#include "screen_model.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kestovar::frontends::terminal {
namespace {

using testing::ScreenModel;

// A kitty command's keys ("a=T,i=7405,...;payload" as a map of key to value).
std::map<std::string, std::string> kittyKeys(const std::string& body) {
    std::map<std::string, std::string> keys;
    const std::string list = body.substr(1, body.find(';') - 1); // after "G"
    std::size_t at = 0;
    while (at < list.size()) {
        std::size_t end = list.find(',', at);
        if (end == std::string::npos) {
            end = list.size();
        }
        const std::string item = list.substr(at, end - at);
        const std::size_t equals = item.find('=');
        keys[item.substr(0, equals)] = equals == std::string::npos ? "" : item.substr(equals + 1);
        at = end + 1;
    }
    return keys;
}

// A sixel string's raster size, from its '"1;1;width;height'.
std::pair<int, int> sixelSize(const std::string& body) {
    const std::size_t raster = body.find('"');
    int values[4] = {0, 0, 0, 0};
    std::size_t at = raster + 1;
    for (int& value : values) {
        std::size_t end = at;
        while (end < body.size() && body[end] >= '0' && body[end] <= '9') {
            ++end;
        }
        value = std::stoi(body.substr(at, end - at));
        at = end + 1;
    }
    return {values[2], values[3]};
}

enum class Change { none, marker, twoMarkers, markerAndName, mostOfIt, resize };
enum class Outcome { nothing, patch, whole };

struct PainterCase {
    const char* name;
    char kind;    // 'k' kitty, 's' sixel
    bool patches; // kitty: the terminal changes part of a picture; sixel: the cell size is known
    Change change;
    Outcome outcome;
    std::size_t parts = 0; // for a patch: how many parts it comes in
};

void PrintTo(const PainterCase& c, std::ostream* out) {
    *out << c.name;
}

// The map's kind of frame: a grey area with a black border, where a marker moves.
Frame mapFrame() {
    Frame frame = kestovar::testing::solidFrame(320, 200, 0xAAAAAA);
    for (int y = 0; y < 200; ++y) {
        kestovar::testing::setPixel(frame, 150, y, 0x000000);
    }
    return frame;
}

void paintBox(Frame& frame, int left, int top, int width, int height, std::uint32_t colour) {
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            kestovar::testing::setPixel(frame, x, y, colour);
        }
    }
}

// The marker is a 3x3 box at 100,100; a second one, near, at 112,100; a name, far, along the bottom.
Frame changed(Frame frame, Change change) {
    if (change == Change::marker || change == Change::twoMarkers || change == Change::markerAndName) {
        paintBox(frame, 100, 100, 3, 3, 0xAA00AA);
    }
    if (change == Change::twoMarkers) {
        paintBox(frame, 112, 100, 3, 3, 0xAA00AA);
    }
    if (change == Change::markerAndName) {
        for (int x = 24; x < 104; x += 3) {
            paintBox(frame, x, 180, 2, 7, 0x000000);
        }
    }
    if (change == Change::mostOfIt) {
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 230; ++x) {
                kestovar::testing::setPixel(frame, x, y, 0x00AAAA);
            }
        }
    }
    return frame;
}

class PicturePainters : public ::testing::TestWithParam<PainterCase> {};

// The decision every picture painter takes on each frame: nothing where nothing changed, a patch of the
// changed part where the terminal takes one and it is at most half the picture, else the whole again.
TEST_P(PicturePainters, SendNothingAPatchOrTheWhole) {
    const PainterCase& c = GetParam();
    const std::unique_ptr<Painter> painter = c.kind == 'k' ? makeKittyPainter(c.patches) : makeSixelPainter();
    Canvas canvas;
    canvas.size = TerminalSize{80, 24, 10, 20, c.kind == 'k' || c.patches};
    Content content;
    content.frame = mapFrame();
    painter->paint(content, canvas);

    // The first frame: the pane cleared and the whole picture placed at the placement's first cell.
    ScreenModel first(80, 24);
    ASSERT_TRUE(first.feed(canvas.out)) << first.error();
    const Placement placement = canvas.shownPlacement();
    ASSERT_EQ(first.pictures().size(), 1U);
    const ScreenModel::Picture& whole = first.pictures().back();
    EXPECT_EQ(whole.row, placement.row);
    EXPECT_EQ(whole.column, placement.column);
    if (c.kind == 'k') {
        const auto keys = kittyKeys(whole.body);
        EXPECT_EQ(keys.at("a"), "T");
        EXPECT_EQ(keys.at("c"), std::to_string(placement.columns));
        EXPECT_EQ(keys.at("r"), std::to_string(placement.rows));
    } else {
        EXPECT_EQ(sixelSize(whole.body), std::make_pair(placement.pixelWidth, placement.pixelHeight));
    }

    if (c.change == Change::resize) {
        canvas.size = TerminalSize{100, 30, 10, 20, true};
        canvas.forget();
    }
    const Frame before = content.frame;
    content.frame = changed(content.frame, c.change);
    canvas.out.clear();
    painter->paint(content, canvas);

    ScreenModel next(canvas.size.columns, canvas.size.rows);
    ASSERT_TRUE(next.feed(canvas.out)) << next.error();
    const bool cleared = canvas.out.find("\x1b[2J") != std::string::npos;
    switch (c.outcome) {
    case Outcome::nothing:
        EXPECT_TRUE(canvas.out.empty()) << canvas.out.size() << " bytes";
        break;
    case Outcome::patch: {
        EXPECT_FALSE(cleared);
        EXPECT_EQ(next.pictures().size(), c.parts);
        Frame patched = before;
        int sixelOverMarker = 0;
        for (const ScreenModel::Picture& picture : next.pictures()) {
            if (c.kind == 'k') {
                // Frame 1 of the picture edited, nothing placed anew, only where it changed: the patches
                // laid over the picture as it was make the new one.
                EXPECT_EQ(kittyKeys(picture.body).at("a"), "f");
                const testing::KittyPatch patch = testing::kittyPatchOf(picture.body);
                ASSERT_EQ(patch.pixels.size(), static_cast<std::size_t>(patch.width * patch.height));
                EXPECT_LT(patch.width * patch.height, 320 * 200 / 2);
                for (int y = 0; y < patch.height; ++y) {
                    for (int x = 0; x < patch.width; ++x) {
                        kestovar::testing::setPixel(
                            patched, patch.x + x, patch.y + y,
                            patch.pixels[static_cast<std::size_t>(y * patch.width + x)]);
                    }
                }
            } else {
                // A part of the scaled picture, at the cell where that part is.
                const auto [width, height] = sixelSize(picture.body);
                const int left = (picture.column - placement.column) * 10;
                const int top = (picture.row - placement.row) * 20;
                const int markerX = 100 * placement.pixelWidth / 320;
                const int markerY = 100 * placement.pixelHeight / 200;
                sixelOverMarker +=
                    left <= markerX && top <= markerY && left + width > markerX && top + height > markerY ? 1
                                                                                                          : 0;
                EXPECT_LT(width * height, placement.pixelWidth * placement.pixelHeight / 2);
            }
        }
        if (c.kind == 's') {
            EXPECT_EQ(sixelOverMarker, 1) << "one part where the marker is";
        }
        if (c.kind == 'k') {
            EXPECT_TRUE(patched.pixels == content.frame.pixels) << "the patches leave the picture wrong";
        }
        break;
    }
    case Outcome::whole: {
        ASSERT_FALSE(next.pictures().empty());
        const ScreenModel::Picture& again = next.pictures().back();
        const Placement now = canvas.shownPlacement();
        EXPECT_EQ(again.row, now.row);
        EXPECT_EQ(again.column, now.column);
        if (c.kind == 'k') {
            EXPECT_EQ(kittyKeys(again.body).at("a"), "T");
            if (!c.patches) {
                EXPECT_EQ(kittyKeys(again.body).at("f"), "24") << "a terminal that is not kitty is sent RGB";
            }
            if (c.change != Change::resize) {
                // Over itself it is deleted first, so that no old placement stays under it.
                EXPECT_EQ(kittyKeys(next.pictures().front().body).at("a"), "d");
            }
        } else {
            EXPECT_EQ(sixelSize(again.body), std::make_pair(now.pixelWidth, now.pixelHeight));
        }
        EXPECT_EQ(cleared, c.change == Change::resize) << "only a new place clears the pane";
        break;
    }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Frames, PicturePainters,
    ::testing::Values(
        //          name                                   kind patches change             outcome
        PainterCase{"kitty unchanged",                     'k', true,  Change::none,     Outcome::nothing},
        PainterCase{"kitty marker patched",                'k', true,  Change::marker,   Outcome::patch, 1},
        PainterCase{"kitty near markers in one patch",     'k', true,  Change::twoMarkers, Outcome::patch, 1},
        PainterCase{"kitty marker and far name in two",    'k', true,  Change::markerAndName, Outcome::patch, 2},
        PainterCase{"kitty marker whole without patches",  'k', false, Change::marker,   Outcome::whole},
        PainterCase{"kitty most of it whole",              'k', true,  Change::mostOfIt, Outcome::whole},
        PainterCase{"kitty resized whole",                 'k', true,  Change::resize,   Outcome::whole},
        PainterCase{"sixel unchanged",                     's', true,  Change::none,     Outcome::nothing},
        PainterCase{"sixel marker patched",                's', true,  Change::marker,   Outcome::patch, 1},
        PainterCase{"sixel marker and name in two",        's', true,  Change::markerAndName, Outcome::patch, 2},
        PainterCase{"sixel marker whole in unknown cells", 's', false, Change::marker,   Outcome::whole},
        PainterCase{"sixel most of it whole",              's', true,  Change::mostOfIt, Outcome::whole},
        PainterCase{"sixel resized whole",                 's', true,  Change::resize,   Outcome::whole}),
    [](const auto& testCase) { return kestovar::testing::testNameOf(testCase.param.name); });
// clang-format on

} // namespace
} // namespace kestovar::frontends::terminal
