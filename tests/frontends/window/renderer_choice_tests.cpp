#include "frontends/window/renderer_choice.h"

#include "support/host_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace kestovar::frontends {

void PrintTo(Renderer renderer, std::ostream* out) {
    *out << (renderer == Renderer::gpu ? "gpu" : renderer == Renderer::software ? "software" : "automatic");
}

} // namespace kestovar::frontends

namespace kestovar::frontends::window {
namespace {

struct ResolveCase {
    const char* name;
    Renderer asked;
    bool renderNode;
    Renderer expected;
};

void PrintTo(const ResolveCase& c, std::ostream* out) {
    *out << c.name;
}

class ResolvedRenderers : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolvedRenderers, FollowTheMachineUnlessTheUserChose) {
    const ResolveCase& c = GetParam();
    EXPECT_EQ(resolveRenderer(c.asked, c.renderNode), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Choices, ResolvedRenderers, ::testing::Values(
    ResolveCase{"AutomaticWithRenderNode", Renderer::automatic, true, Renderer::gpu},
    ResolveCase{"AutomaticWithoutRenderNode", Renderer::automatic, false, Renderer::software},
    ResolveCase{"GpuWithoutRenderNode", Renderer::gpu, false, Renderer::gpu},
    ResolveCase{"SoftwareWithRenderNode", Renderer::software, true, Renderer::software}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });
// clang-format on

struct RasteriserCase {
    const char* glRenderer;
    bool software;
};

void PrintTo(const RasteriserCase& c, std::ostream* out) {
    *out << '"' << c.glRenderer << '"';
}

class GlRendererStrings : public ::testing::TestWithParam<RasteriserCase> {};

TEST_P(GlRendererStrings, TellTheMainProcessorsRasterisers) {
    EXPECT_EQ(isSoftwareRasteriser(GetParam().glRenderer), GetParam().software);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Mesa, GlRendererStrings, ::testing::Values(
    RasteriserCase{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
    RasteriserCase{"softpipe", true},
    RasteriserCase{"Mesa X11 swrast", true},
    RasteriserCase{"Software Rasterizer", true},
    RasteriserCase{"LLVMPIPE (LLVM 14.0.0, 128 bits)", true},
    RasteriserCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
    RasteriserCase{"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
    RasteriserCase{"virgl", false},
    RasteriserCase{"", false}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.glRenderer); });
// clang-format on

TEST(RenderNodes, AreFoundByTheirNames) {
    testing::TempDir dri;
    std::ofstream(dri / "card0").put('\0');
    EXPECT_FALSE(hasRenderNode(dri.path())) << "a display card alone is no render node";
    std::ofstream(dri / "renderD128").put('\0');
    EXPECT_TRUE(hasRenderNode(dri.path()));
}

TEST(RenderNodes, AreAbsentWithoutTheFolder) {
    testing::TempDir dir;
    EXPECT_FALSE(hasRenderNode(dir / "no-dri"));
}

} // namespace
} // namespace kestovar::frontends::window

namespace kestovar::frontends::window {
namespace {

struct FormatCase {
    const char* name;
    std::uint32_t format;
    std::string problem; // empty: the window can draw
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class PixelFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PixelFormats, SayWhyADisplayCannotShowThePicture) {
    EXPECT_EQ(pixelFormatProblem(GetParam().format), GetParam().problem);
}

const std::string needs = " and the window needs at least 15-bit colour (for X, a TrueColor visual of depth "
                          "15, 16 or 24); --frontend terminal or --frontend headless run without it";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formats, PixelFormats, ::testing::Values(
    FormatCase{"TrueColor24", SDL_PIXELFORMAT_RGB888, ""},
    FormatCase{"TrueColor16", SDL_PIXELFORMAT_RGB565, ""},
    FormatCase{"TrueColor15", SDL_PIXELFORMAT_RGB555, ""},
    FormatCase{"Palette8", SDL_PIXELFORMAT_INDEX8, "the display has 8-bit colour from a palette" + needs},
    FormatCase{"TrueColor8", SDL_PIXELFORMAT_RGB332, "the display has 8-bit colour" + needs},
    FormatCase{"Unknown", SDL_PIXELFORMAT_UNKNOWN, "the display's pixels are of a kind SDL cannot draw into (a palette's 8-bit colour, say)" + needs}),
    [](const auto& testCase) { return testing::testNameOf(testCase.param.name); });
// clang-format on

} // namespace
} // namespace kestovar::frontends::window

namespace kestovar::frontends::window {
namespace {

TEST(InvisibleDriverProblem, SdlDrawsNowhereOnlyWhereItIsAskedTo) {
    struct Case {
        const char* driver;
        const char* asked;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"x11", nullptr, false},
        {"wayland", nullptr, false},
        {"kmsdrm", nullptr, false},
        {"offscreen", nullptr, true},
        {"dummy", nullptr, true},
        {"offscreen", "", true},
        {"offscreen", "x11", true},
        {"dummy", "dummyx", true},
        {"offscreen", "offscreen", false},
        {"dummy", "dummy", false},
        {"offscreen", "x11,offscreen", false},
    };
    for (const Case& c : cases) {
        const std::string problem = invisibleDriverProblem(c.driver, c.asked);
        EXPECT_EQ(!problem.empty(), c.refused) << c.driver << " asked " << (c.asked ? c.asked : "(unset)");
        if (c.refused) {
            EXPECT_NE(problem.find(std::string("SDL_VIDEODRIVER=") + c.driver + " asks for it"),
                      std::string::npos)
                << problem;
        }
    }
}

} // namespace
} // namespace kestovar::frontends::window
