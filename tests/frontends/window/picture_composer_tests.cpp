#include "frontends/common/crt_look.h"
#include "frontends/window/picture_composer.h"

#include "support/host_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <set>

namespace kestovar::frontends::window {
namespace {

constexpr Size lowRes{320, 200};  // mode 1 and 40-column text
constexpr Size highRes{640, 200}; // mode 2 and 80-column text

// Every channel value somewhere, so that the arithmetic of mixing is tried in full.
Frame noiseFrame(Size size, unsigned seed) {
    Frame frame;
    frame.width = size.width;
    frame.height = size.height;
    std::mt19937 random(seed);
    frame.pixels.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    for (auto& pixel : frame.pixels) {
        pixel = random() & 0xFFFFFFU;
    }
    return frame;
}

Frame plainFrame(Size size, std::uint32_t colour) {
    Frame frame;
    frame.width = size.width;
    frame.height = size.height;
    frame.pixels.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), colour);
    return frame;
}

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface surfaceOf(Size size) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888));
}

// What SDL's own stretches make of the frame on the way the window drew it before it composed its
// pictures itself: whole-pixel steps without filtering, then linear onto the destination.
std::vector<std::uint32_t> drawnBySdl(const Frame& frame, Size output, Scaling scaling) {
    const Placement placement = placeScreen(output, Size{frame.width, frame.height}, scaling);
    Frame copy = frame;
    Surface source(SDL_CreateRGBSurfaceWithFormatFrom(copy.pixels.data(), frame.width, frame.height, 32,
                                                      frame.width * 4, SDL_PIXELFORMAT_RGB888));
    Surface out = surfaceOf(output);
    SDL_FillRect(out.get(), nullptr, 0);
    const SDL_Rect destination{placement.destination.x, placement.destination.y, placement.destination.width,
                               placement.destination.height};
    if (placement.smooth) {
        Surface prescaled = surfaceOf(placement.prescaled);
        EXPECT_EQ(SDL_SoftStretch(source.get(), nullptr, prescaled.get(), nullptr), 0) << SDL_GetError();
        EXPECT_EQ(SDL_SoftStretchLinear(prescaled.get(), nullptr, out.get(), &destination), 0)
            << SDL_GetError();
    } else {
        EXPECT_EQ(SDL_SoftStretch(source.get(), nullptr, out.get(), &destination), 0) << SDL_GetError();
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(output.width) *
                                      static_cast<std::size_t>(output.height));
    for (int y = 0; y < output.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch);
        for (int x = 0; x < output.width; ++x) {
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(output.width) +
                   static_cast<std::size_t>(x)] = row[x] & 0xFFFFFFU;
        }
    }
    return pixels;
}

struct SharpCase {
    const char* name;
    Size output;
    Size source;
    Scaling scaling;
};

void PrintTo(const SharpCase& c, std::ostream* out) {
    *out << c.name;
}

class SharpPictures : public ::testing::TestWithParam<SharpCase> {};

TEST_P(SharpPictures, AreThePixelsSdlsStretchesDraw) {
    const SharpCase& c = GetParam();
    const Frame frame = noiseFrame(c.source, 7);
    PictureComposer composer;
    const Rect changed = composer.compose(frame, c.output, c.scaling, Look::sharp);
    EXPECT_EQ(changed, (Rect{0, 0, c.output.width, c.output.height}));
    const std::vector<std::uint32_t> expected = drawnBySdl(frame, c.output, c.scaling);
    ASSERT_EQ(composer.pixels().size(), expected.size());
    std::size_t differing = 0;
    std::size_t firstDifference = expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (composer.pixels()[i] != expected[i]) {
            firstDifference = std::min(firstDifference, i);
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0U) << "first at x " << firstDifference % static_cast<std::size_t>(c.output.width)
                             << ", y " << firstDifference / static_cast<std::size_t>(c.output.width);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, SharpPictures, ::testing::Values(
    SharpCase{"DefaultWindow", {960, 720}, lowRes, Scaling::sharp},
    SharpCase{"DefaultWindowText80", {960, 720}, highRes, Scaling::sharp},
    SharpCase{"Fullscreen1080", {1920, 1080}, lowRes, Scaling::sharp},
    SharpCase{"Fullscreen1280x1024", {1280, 1024}, lowRes, Scaling::sharp},
    SharpCase{"OddSizeWithBars", {1001, 677}, lowRes, Scaling::sharp},
    SharpCase{"SmallerThanTwiceNoWholeSteps", {500, 380}, lowRes, Scaling::sharp},
    SharpCase{"SmallestWindow", {320, 240}, highRes, Scaling::sharp},
    SharpCase{"SquarePixels", {960, 720}, lowRes, Scaling::square},
    SharpCase{"IntegerFiveBySix", {1920, 1200}, lowRes, Scaling::integer},
    SharpCase{"IntegerText80", {1280, 1024}, highRes, Scaling::integer}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });
// clang-format on

struct UpdateCase {
    const char* name;
    Size output;
    Look look;
};

void PrintTo(const UpdateCase& c, std::ostream* out) {
    *out << c.name;
}

class Updates : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(Updates, ComposeOnlyWhatChangedAndComeOutAsAFreshPicture) {
    const UpdateCase& c = GetParam();
    Frame frame = noiseFrame(lowRes, 3);
    PictureComposer composer;
    composer.compose(frame, c.output, Scaling::sharp, c.look);
    EXPECT_EQ(composer.compose(frame, c.output, Scaling::sharp, c.look), Rect{}) << "the same frame again";
    // A marker's move: a few pixels in the middle, and the name it shows far below, a row apart from
    // the marker's by less than the glow's reach in one place.
    const auto flip = [&frame](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                frame.pixels[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)] ^= 0x808080U;
            }
        }
    };
    flip(150, 100, 158, 105);
    flip(153, 107, 155, 108);
    flip(20, 185, 60, 192);
    const std::vector<std::uint32_t> before = composer.pixels();
    const Rect changed = composer.compose(frame, c.output, Scaling::sharp, c.look);
    PictureComposer fresh;
    fresh.compose(frame, c.output, Scaling::sharp, c.look);
    EXPECT_EQ(composer.pixels(), fresh.pixels());
    EXPECT_GT(changed.width, 0);
    EXPECT_LT(changed.width * changed.height, c.output.width * c.output.height / 4)
        << "small changes are composed as a small area";
    // The window is given only the areas composed: every pixel that changed lies in one of them, and
    // they are apart, not the one area around both changes.
    const std::vector<Rect>& areas = composer.areas();
    EXPECT_GE(areas.size(), 2U);
    int areaPixels = 0;
    for (const Rect& area : areas) {
        areaPixels += area.width * area.height;
    }
    EXPECT_LT(areaPixels, changed.width * changed.height / 2);
    const auto inAnArea = [&areas](int x, int y) {
        return std::any_of(areas.begin(), areas.end(), [x, y](const Rect& a) {
            return x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
        });
    };
    for (int y = 0; y < c.output.height; ++y) {
        for (int x = 0; x < c.output.width; ++x) {
            const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(c.output.width) +
                            static_cast<std::size_t>(x);
            if (before[at] != composer.pixels()[at]) {
                ASSERT_TRUE(inAnArea(x, y)) << "changed at " << x << ", " << y << " outside every area";
            }
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Looks, Updates, ::testing::Values(
    UpdateCase{"SharpDefaultWindow", {960, 720}, Look::sharp},
    UpdateCase{"SharpOddWindow", {1001, 677}, Look::sharp},
    UpdateCase{"CrtDefaultWindow", {960, 720}, Look::crt},
    UpdateCase{"CrtFullscreen", {1920, 1080}, Look::crt}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });
// clang-format on

TEST(PictureComposer, ComposesAgainAllOfANewSizeOrLook) {
    const Frame frame = noiseFrame(lowRes, 5);
    PictureComposer composer;
    composer.compose(frame, Size{960, 720}, Scaling::sharp, Look::sharp);
    EXPECT_EQ(composer.compose(frame, Size{1000, 720}, Scaling::sharp, Look::sharp), (Rect{0, 0, 1000, 720}));
    EXPECT_EQ(composer.compose(frame, Size{1000, 720}, Scaling::sharp, Look::crt), (Rect{0, 0, 1000, 720}));
    EXPECT_EQ(composer.compose(frame, Size{1000, 720}, Scaling::square, Look::crt), (Rect{0, 0, 1000, 720}));
    EXPECT_EQ(composer.compose(noiseFrame(highRes, 5), Size{1000, 720}, Scaling::square, Look::crt),
              (Rect{0, 0, 1000, 720}));
}

// The mean of each channel over the 4:3 picture, and the bars around it.
struct Means {
    std::array<double, 3> picture{};
    std::uint32_t brightestBar = 0;
};

Means meansOf(const PictureComposer& composer) {
    Means means;
    const Rect& d = composer.placement().destination;
    const Size size = composer.size();
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const std::uint32_t pixel =
                composer.pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) +
                                  static_cast<std::size_t>(x)];
            if (x < d.x || y < d.y || x >= d.x + d.width || y >= d.y + d.height) {
                means.brightestBar = std::max(means.brightestBar, pixel);
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                means.picture[static_cast<std::size_t>(c)] += (pixel >> (16 - 8 * c)) & 0xFFU;
            }
        }
    }
    for (double& mean : means.picture) {
        mean /= static_cast<double>(d.width) * d.height;
    }
    return means;
}

std::size_t nearestColour(const std::array<double, 3>& rgb) {
    std::size_t best = 0;
    double bestDistance = 1e18;
    for (std::size_t i = 0; i < cgaColours.size(); ++i) {
        double distance = 0;
        for (int c = 0; c < 3; ++c) {
            const double d = rgb[static_cast<std::size_t>(c)] - ((cgaColours[i] >> (16 - 8 * c)) & 0xFFU);
            distance += d * d;
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

class CrtColours : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CrtColours, StayTheAdaptersOwnOnTheWholeAndKeep43) {
    const std::uint32_t colour = cgaColours[GetParam()];
    for (const Size output : {Size{960, 720}, Size{1920, 1080}}) {
        PictureComposer composer;
        composer.compose(plainFrame(lowRes, colour), output, Scaling::sharp, Look::crt);
        const Means means = meansOf(composer);
        EXPECT_EQ(nearestColour(means.picture), GetParam())
            << "at " << output.width << "x" << output.height << " the mean is " << means.picture[0] << ", "
            << means.picture[1] << ", " << means.picture[2];
        EXPECT_EQ(means.brightestBar, 0U) << "the bars around the 4:3 picture stay black";
        EXPECT_EQ(composer.placement().destination.width * 3, composer.placement().destination.height * 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Palette, CrtColours, ::testing::Range<std::size_t>(0, cgaColours.size()));

// The light of each scanline: the rows of the window it covers, each row's mean weighted by how much of
// it lies on the line.
std::vector<double> lightOfLines(const PictureComposer& composer, int lines) {
    const Rect& d = composer.placement().destination;
    std::vector<double> light(static_cast<std::size_t>(lines));
    const double rowsPerLine = static_cast<double>(d.height) / lines;
    for (int y = 0; y < d.height; ++y) {
        double row = 0;
        for (int x = 0; x < d.width; ++x) {
            row += composer.pixels()[static_cast<std::size_t>(d.y + y) *
                                         static_cast<std::size_t>(composer.size().width) +
                                     static_cast<std::size_t>(d.x + x)] &
                   0xFFU;
        }
        row /= d.width;
        for (int line = 0; line < lines; ++line) {
            const double overlap = std::max(0.0, std::min(y + 1.0, (line + 1) * rowsPerLine) -
                                                     std::max(static_cast<double>(y), line * rowsPerLine));
            light[static_cast<std::size_t>(line)] += row * overlap;
        }
    }
    return light;
}

TEST(CrtScanlines, AreEvenAcrossThePictureAndDeepEnoughToSee) {
    for (const Size output : {Size{960, 720}, Size{1920, 1080}, Size{1280, 1024}, Size{1001, 677}}) {
        PictureComposer composer;
        composer.compose(plainFrame(lowRes, 0xFFFFFF), output, Scaling::sharp, Look::crt);
        const std::vector<double> light = lightOfLines(composer, lowRes.height);
        const auto [least, most] = std::minmax_element(light.begin(), light.end());
        EXPECT_LT(*most - *least, 0.02 * *most) << "at " << output.width << "x" << output.height;
        // Through the middle of a line and through the gap below it (the glow excluded: white has none to
        // spare, each channel is full).
        const Rect& d = composer.placement().destination;
        const double rowsPerLine = d.height / 200.0;
        const auto blueAt = [&](double line) {
            const int y = d.y + static_cast<int>(line * rowsPerLine);
            return composer.pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(output.width) +
                                     static_cast<std::size_t>(d.x + d.width / 2 + 2)] &
                   0xFFU;
        };
        EXPECT_GT(blueAt(100.5), blueAt(100.0)) << "at " << output.width << "x" << output.height;
    }
}

TEST(CrtLook, TheBeamIsBrightestInTheMiddleOfALineAndItsMeanIsExact) {
    EXPECT_DOUBLE_EQ(crt::beamAt(0.5, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(crt::beamAt(0.0, 0.5), 0.5);
    EXPECT_NEAR(crt::beamOver(3.0, 4.0, 0.5), 0.75, 1e-12) << "over a whole line: 1 - depth / 2";
    EXPECT_NEAR(crt::beamOver(0.25, 0.75, 0.5), 1 - 0.25 * (1 - 2 / M_PI), 1e-12);
    EXPECT_GT(crt::beamOver(0.4, 0.6, 0.5), crt::beamOver(0.9, 1.1, 0.5));
    EXPECT_DOUBLE_EQ(crt::depthShare(1.0), 0.0) << "no scanlines where a row cannot show them";
    EXPECT_DOUBLE_EQ(crt::depthShare(3.6), 1.0);
    EXPECT_EQ(crt::maskAt(4, 1.0),
              (std::array<double, 3>{1 - crt::maskStrength, 1.0, 1 - crt::maskStrength}));
}

TEST(CrtLook, GlowsOnlyAroundLight) {
    Frame frame = plainFrame(lowRes, 0);
    EXPECT_EQ(crt::glowOf(frame).pixels, frame.pixels) << "black gives no glow";
    frame.pixels[100 * 320 + 100] = 0xFFFFFF;
    const Frame glow = crt::glowOf(frame);
    EXPECT_GT(glow.at(100, 100) & 0xFFU, glow.at(101, 100) & 0xFFU);
    EXPECT_GT(glow.at(102, 100) & 0xFFU, 0U) << "two pixels away";
    EXPECT_EQ(glow.at(103, 100), 0U) << "three pixels away";
}

TEST(CrtLook, ASmallWindowGetsNoScanlinesToAlias) {
    PictureComposer composer;
    composer.compose(plainFrame(lowRes, 0xFFFFFF), Size{320, 240}, Scaling::sharp, Look::crt);
    std::set<std::uint32_t> reds;
    for (const std::uint32_t pixel : composer.pixels()) {
        reds.insert(pixel >> 16);
    }
    EXPECT_EQ(reds, (std::set<std::uint32_t>{255})) << "white all over, with its glow";
}

} // namespace
} // namespace kestovar::frontends::window
