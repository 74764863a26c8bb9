#include "frontends/window/scaling.h"
#include "support/host_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>

namespace kestovar::frontends {

const char* scalingName(Scaling scaling) {
    return scaling == Scaling::sharp ? "sharp" : scaling == Scaling::integer ? "integer" : "square";
}

// Found by the test framework beside the type it prints.
void PrintTo(Scaling scaling, std::ostream* out) {
    *out << scalingName(scaling);
}

} // namespace kestovar::frontends

namespace kestovar::frontends::window {
namespace {

constexpr Size lowRes{320, 200};  // mode 1 and 40-column text
constexpr Size highRes{640, 200}; // mode 2 and 80-column text

struct PlacementCase {
    const char* name;
    Size output;
    Size source;
    Scaling scaling;
    Rect destination;
    Size prescaled;
    bool smooth;
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class Placements : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placements, PutTheScreenWhereItBelongs) {
    const PlacementCase& c = GetParam();
    const Placement placement = placeScreen(c.output, c.source, c.scaling);
    EXPECT_EQ(placement.destination, c.destination);
    EXPECT_EQ(placement.prescaled, c.prescaled);
    EXPECT_EQ(placement.smooth, c.smooth);
}

// Test names from the case names of a table.
auto caseName = [](const auto& testCase) { return std::string(testCase.param.name); };

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sharp, Placements, ::testing::Values(
    // The default window: 3x3 whole pixels, then 600 rows spread over 720.
    PlacementCase{"DefaultWindow", {960, 720}, lowRes, Scaling::sharp, {0, 0, 960, 720}, {960, 600}, true},
    PlacementCase{"DefaultWindowText80", {960, 720}, highRes, Scaling::sharp, {0, 0, 960, 720}, {640, 600}, true},
    PlacementCase{"FullHdPillarbox", {1920, 1080}, lowRes, Scaling::sharp, {240, 0, 1440, 1080}, {1280, 1000}, true},
    PlacementCase{"TallWindowLetterbox", {800, 1000}, lowRes, Scaling::sharp, {0, 200, 800, 600}, {640, 600}, true},
    PlacementCase{"OddWidthRoundsTheFit", {1000, 500}, lowRes, Scaling::sharp, {166, 0, 667, 500}, {640, 400}, true},
    PlacementCase{"ExactFiveBySix", {1600, 1200}, lowRes, Scaling::sharp, {0, 0, 1600, 1200}, {1600, 1200}, false},
    PlacementCase{"HiDpiDoubledOutput", {1920, 1440}, lowRes, Scaling::sharp, {0, 0, 1920, 1440}, {1920, 1400}, true},
    PlacementCase{"SmallerThanTheScreen", {200, 150}, lowRes, Scaling::sharp, {0, 0, 200, 150}, {320, 200}, true}), caseName);

INSTANTIATE_TEST_SUITE_P(Integer, Placements, ::testing::Values(
    PlacementCase{"DefaultWindow", {960, 720}, lowRes, Scaling::integer, {0, 60, 960, 600}, {960, 600}, false},
    PlacementCase{"FullHd", {1920, 1080}, lowRes, Scaling::integer, {320, 40, 1280, 1000}, {1280, 1000}, false},
    PlacementCase{"Sxga", {1280, 1024}, lowRes, Scaling::integer, {0, 12, 1280, 1000}, {1280, 1000}, false},
    PlacementCase{"DefaultWindowText80", {960, 720}, highRes, Scaling::integer, {160, 60, 640, 600}, {640, 600}, false},
    PlacementCase{"FullHdText80", {1920, 1080}, highRes, Scaling::integer, {320, 40, 1280, 1000}, {1280, 1000}, false},
    PlacementCase{"NarrowWindowTakesFewerRows", {700, 1000}, lowRes, Scaling::integer, {30, 300, 640, 400}, {640, 400}, false},
    PlacementCase{"TooSmallFallsBackToSharp", {300, 150}, lowRes, Scaling::integer, {50, 0, 200, 150}, {320, 200}, true}), caseName);

INSTANTIATE_TEST_SUITE_P(Square, Placements, ::testing::Values(
    PlacementCase{"DefaultWindow", {960, 720}, lowRes, Scaling::square, {0, 60, 960, 600}, {960, 600}, false},
    PlacementCase{"DefaultWindowText80", {960, 720}, highRes, Scaling::square, {0, 60, 960, 600}, {640, 600}, true},
    PlacementCase{"FullHd", {1920, 1080}, lowRes, Scaling::square, {96, 0, 1728, 1080}, {1600, 1000}, true}), caseName);

INSTANTIATE_TEST_SUITE_P(Degenerate, Placements, ::testing::Values(
    PlacementCase{"NoOutput", {0, 0}, lowRes, Scaling::sharp, {}, {}, false},
    PlacementCase{"NoScreenYet", {960, 720}, {0, 0}, Scaling::integer, {}, {}, false}), caseName);
// clang-format on

// Every output size from tiny to large, for every mode and both screen widths.
class AnyOutput : public ::testing::TestWithParam<Scaling> {};

TEST_P(AnyOutput, IsCentredInsideTheOutput) {
    for (const Size source : {lowRes, highRes}) {
        for (int width = 200; width <= 2600; width += 37) {
            for (int height = 150; height <= 1700; height += 41) {
                const Placement p = placeScreen(Size{width, height}, source, GetParam());
                const Rect& d = p.destination;
                SCOPED_TRACE(::testing::Message() << width << "x" << height << " from " << source.width);
                ASSERT_GE(d.x, 0);
                ASSERT_GE(d.y, 0);
                ASSERT_LE(d.x + d.width, width);
                ASSERT_LE(d.y + d.height, height);
                ASSERT_LE(std::abs((width - d.x - d.width) - d.x), 1);
                ASSERT_LE(std::abs((height - d.y - d.height) - d.y), 1);
            }
        }
    }
}

TEST_P(AnyOutput, PrescalesByWholeFactors) {
    for (const Size source : {lowRes, highRes}) {
        for (int width = 200; width <= 2600; width += 37) {
            for (int height = 150; height <= 1700; height += 41) {
                const Placement p = placeScreen(Size{width, height}, source, GetParam());
                SCOPED_TRACE(::testing::Message() << width << "x" << height << " from " << source.width);
                ASSERT_EQ(p.prescaled.width % source.width, 0);
                ASSERT_EQ(p.prescaled.height % source.height, 0);
                const Size shown{p.destination.width, p.destination.height};
                ASSERT_EQ(p.smooth, p.prescaled != shown);
                // Pre-scaling never goes beyond the destination unless the screen itself is larger.
                if (shown.width >= source.width) {
                    ASSERT_LE(p.prescaled.width, shown.width);
                    ASSERT_GT(p.prescaled.width + source.width, shown.width) << "the largest whole factor";
                }
                if (shown.height >= source.height) {
                    ASSERT_LE(p.prescaled.height, shown.height);
                    ASSERT_GT(p.prescaled.height + source.height, shown.height) << "the largest whole factor";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, AnyOutput,
                         ::testing::Values(Scaling::sharp, Scaling::integer, Scaling::square),
                         [](const auto& testCase) { return scalingName(testCase.param); });

TEST(SmoothFits, KeepTheirShapeAndFillOneSide) {
    for (const Scaling scaling : {Scaling::sharp, Scaling::square}) {
        const Size aspect = displayAspect(scaling);
        for (int width = 200; width <= 2600; width += 37) {
            for (int height = 150; height <= 1700; height += 41) {
                const Rect d = placeScreen(Size{width, height}, lowRes, scaling).destination;
                SCOPED_TRACE(::testing::Message() << width << "x" << height);
                ASSERT_TRUE(d.width == width || d.height == height);
                // Within half a pixel of the exact shape.
                const long long error = static_cast<long long>(d.width) * aspect.height -
                                        static_cast<long long>(d.height) * aspect.width;
                ASSERT_LE(2 * std::llabs(error), std::max(aspect.width, aspect.height));
            }
        }
    }
}

TEST(IntegerScaling, UsesWholeMultiplesCloseToTheMonitorShape) {
    for (const Size source : {lowRes, highRes}) {
        const double wanted = static_cast<double>(source.width) * 3 / (source.height * 4);
        for (int width = 640; width <= 2600; width += 37) {
            for (int height = 400; height <= 1700; height += 41) {
                const Placement p = placeScreen(Size{width, height}, source, Scaling::integer);
                SCOPED_TRACE(::testing::Message() << width << "x" << height << " from " << source.width);
                ASSERT_FALSE(p.smooth);
                const int across = p.destination.width / source.width;
                const int down = p.destination.height / source.height;
                ASSERT_EQ(across * source.width, p.destination.width);
                ASSERT_EQ(down * source.height, p.destination.height);
                // The horizontal factor is the whole number nearest to what the vertical one asks for.
                ASSERT_LE(std::abs(across - down / wanted), 0.5 + 1e-9) << across << "x" << down;
            }
        }
    }
}

struct PointCase {
    const char* name;
    Point output;
    Rect destination;
    Size source;
    std::optional<Point> pixel;
};

void PrintTo(const PointCase& c, std::ostream* out) {
    *out << c.name;
}

class PointsBack : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointsBack, FindTheScreenPixelUnderAPointOfTheWindow) {
    const PointCase& c = GetParam();
    EXPECT_EQ(sourcePixelAt(c.output, c.destination, c.source), c.pixel);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Placed, PointsBack, ::testing::Values(
    // The default window: each pixel 3 wide and 3.6 tall.
    PointCase{"DefaultWindowTopLeft", {0, 0}, {0, 0, 960, 720}, lowRes, Point{0, 0}},
    PointCase{"DefaultWindowTexas", {406, 541}, {0, 0, 960, 720}, lowRes, Point{135, 150}},
    PointCase{"DefaultWindowLastOfAPixel", {407, 543}, {0, 0, 960, 720}, lowRes, Point{135, 150}},
    PointCase{"DefaultWindowNextPixel", {408, 544}, {0, 0, 960, 720}, lowRes, Point{136, 151}},
    PointCase{"DefaultWindowBottomRight", {959, 719}, {0, 0, 960, 720}, lowRes, Point{319, 199}},
    PointCase{"PastTheRightEdge", {960, 100}, {0, 0, 960, 720}, lowRes, std::nullopt},
    PointCase{"PillarboxInside", {240, 0}, {240, 0, 1440, 1080}, lowRes, Point{0, 0}},
    PointCase{"PillarboxOnTheLeftBar", {239, 500}, {240, 0, 1440, 1080}, lowRes, std::nullopt},
    PointCase{"PillarboxOnTheRightBar", {1680, 500}, {240, 0, 1440, 1080}, lowRes, std::nullopt},
    PointCase{"LetterboxAboveTheScreen", {400, 199}, {0, 200, 800, 600}, lowRes, std::nullopt},
    PointCase{"LetterboxMiddle", {400, 500}, {0, 200, 800, 600}, lowRes, Point{160, 100}},
    PointCase{"IntegerFiveBySix", {1279, 1011}, {0, 12, 1280, 1000}, lowRes, Point{319, 199}},
    PointCase{"Text80Columns", {959, 0}, {0, 0, 960, 720}, highRes, Point{639, 0}},
    PointCase{"NegativePoint", {-1, 5}, {0, 0, 960, 720}, lowRes, std::nullopt},
    PointCase{"NoDestination", {0, 0}, {0, 0, 0, 0}, lowRes, std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST_P(AnyOutput, EveryPixelOfThePlacedScreenMapsBackInside) {
    for (const Size source : {lowRes, highRes}) {
        for (int width = 200; width <= 2600; width += 211) {
            for (int height = 150; height <= 1700; height += 173) {
                const Rect d = placeScreen(Size{width, height}, source, GetParam()).destination;
                SCOPED_TRACE(::testing::Message() << width << "x" << height << " from " << source.width);
                ASSERT_FALSE(sourcePixelAt(Point{d.x - 1, d.y}, d, source));
                ASSERT_FALSE(sourcePixelAt(Point{d.x, d.y + d.height}, d, source));
                if (d.width < source.width || d.height < source.height) {
                    continue; // shown smaller than itself, the screen cannot show every pixel
                }
                int lastX = -1;
                for (int x = d.x; x < d.x + d.width; ++x) {
                    const auto p = sourcePixelAt(Point{x, d.y + d.height - 1}, d, source);
                    ASSERT_TRUE(p);
                    ASSERT_TRUE(p->x == lastX || p->x == lastX + 1) << "no source column is skipped";
                    ASSERT_EQ(p->y, source.height - 1);
                    lastX = p->x;
                }
                ASSERT_EQ(lastX, source.width - 1);
            }
        }
    }
}

TEST(DisplayAspect, IsFourByThreeButForSquarePixels) {
    EXPECT_EQ(displayAspect(Scaling::sharp), (Size{4, 3}));
    EXPECT_EQ(displayAspect(Scaling::integer), (Size{4, 3}));
    EXPECT_EQ(displayAspect(Scaling::square), (Size{8, 5}));
}

} // namespace
} // namespace kestovar::frontends::window

namespace kestovar::frontends::window {
namespace {

struct WindowSizeCase {
    const char* name;
    int scale;
    Size usable;
    Size size;
    int chosenScale;
    bool lowered;
    Scaling scaling = Scaling::sharp;
};

void PrintTo(const WindowSizeCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowSizes : public ::testing::TestWithParam<WindowSizeCase> {};

TEST_P(WindowSizes, NeverExceedTheUsableArea) {
    const WindowSizeCase& c = GetParam();
    const WindowSize chosen = windowSizeFor(c.scale, c.usable, windowUnitFor(c.scaling));
    EXPECT_EQ(chosen.size, c.size);
    EXPECT_EQ(chosen.scale, c.chosenScale);
    EXPECT_EQ(chosen.lowered, c.lowered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSizes,
    ::testing::Values(
        WindowSizeCase{"default on a large display", 0, {1920, 1050}, {960, 720}, 3, false},
        WindowSizeCase{"scale 5 on a 1080 line display", 5, {1920, 1053}, {1280, 960}, 4, true},
        WindowSizeCase{"scale 4 exactly fills the area", 4, {1280, 960}, {1280, 960}, 4, false},
        WindowSizeCase{"one pixel short in height", 4, {1280, 959}, {960, 720}, 3, true},
        WindowSizeCase{"one pixel short in width", 4, {1279, 2000}, {960, 720}, 3, true},
        WindowSizeCase{"the default on a small netbook", 0, {1024, 576}, {640, 480}, 2, true},
        WindowSizeCase{"scale 16 on a 4K display", 16, {3840, 2100}, {2560, 1920}, 8, true},
        WindowSizeCase{"nothing fits: the least scale", 3, {300, 200}, {320, 240}, 1, true},
        WindowSizeCase{"scale 1 asked where nothing fits", 1, {300, 200}, {320, 240}, 1, false},
        WindowSizeCase{"no known display area", 9, {0, 0}, {2880, 2160}, 9, false},
        // Square pixels: an 8:5 picture, and the window its shape, without bars.
        WindowSizeCase{"square: the default", 0, {1920, 1050}, {960, 600}, 3, false, Scaling::square},
        WindowSizeCase{
            "square: scale 5 fits 1080 lines", 5, {1920, 1053}, {1600, 1000}, 5, false, Scaling::square},
        WindowSizeCase{"square: lowered on a netbook", 0, {1024, 576}, {640, 400}, 2, true, Scaling::square},
        WindowSizeCase{"integer keeps 4:3", 0, {1920, 1050}, {960, 720}, 3, false, Scaling::integer}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });

struct LargestCase {
    const char* name;
    Size display;
    Size asked;
    Size allowed;
};

class LargestWindow : public ::testing::TestWithParam<LargestCase> {};

TEST_P(LargestWindow, IsTheLargestDisplayOrTheLargestPictureWhicheverIsMore) {
    const LargestCase& c = GetParam();
    EXPECT_EQ(within(c.asked, largestWindow(c.display)), c.allowed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Sizes, LargestWindow, ::testing::Values(
    LargestCase{"HugeOnAnOrdinaryDisplay", {1920, 1080}, {20000, 20000}, {4096, 4096}},
    LargestCase{"OnlyTheSideTooLong", {1920, 1080}, {800, 30000}, {800, 4096}},
    LargestCase{"FullscreenOnAnEightKDisplay", {7680, 4320}, {7680, 4320}, {7680, 4320}},
    LargestCase{"PastAnEightKDisplay", {7680, 4320}, {20000, 20000}, {7680, 4320}},
    LargestCase{"NoDisplayKnown", {0, 0}, {5000, 600}, {4096, 600}},
    LargestCase{"AnOrdinaryWindowStays", {1280, 1024}, {960, 720}, {960, 720}}),
    [](const auto& largest) { return testing::testNameOf(largest.param.name); });
// clang-format on

} // namespace
} // namespace kestovar::frontends::window
