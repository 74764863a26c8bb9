// The software presenter drawing into a window of SDL's dummy video driver, whose surface is plain memory:
// what it leaves there is the picture the composer makes, after changes and after the surface is made anew.
#include "frontends/window/picture_composer.h"
#include "frontends/window/presenter.h"
#include "frontends/window/sdl_handles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace kestovar::frontends::window {
namespace {

Frame noiseFrame(unsigned seed) {
    Frame frame;
    frame.width = 320;
    frame.height = 200;
    std::mt19937 random(seed);
    frame.pixels.resize(320 * 200);
    for (auto& pixel : frame.pixels) {
        pixel = random() & 0xFFFFFFU;
    }
    return frame;
}

class SoftwarePresenterTest : public ::testing::TestWithParam<Look> {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        sdlWindow.reset(SDL_CreateWindow("test", 0, 0, 960, 720, SDL_WINDOW_HIDDEN));
        ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
        options.look = GetParam();
        presenter = makeSoftwarePresenter(sdlWindow.get(), options);
    }
    void TearDown() override {
        presenter.reset();
        sdlWindow.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The window's surface as the presenter left it, and the picture a fresh composer makes of `frame`.
    std::vector<std::uint32_t> shown() const {
        SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow.get());
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                       static_cast<std::ptrdiff_t>(y) * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                pixels.push_back(row[x] & 0xFFFFFFU);
            }
        }
        return pixels;
    }
    std::vector<std::uint32_t> expected(const Frame& frame, Size size) const {
        PictureComposer fresh;
        fresh.compose(frame, size, options.scaling, options.look);
        return fresh.pixels();
    }

    WindowOptions options;
    WindowHandle sdlWindow;
    std::unique_ptr<Presenter> presenter;
};

TEST_P(SoftwarePresenterTest, LeavesThePictureInTheWindowsSurfaceAfterChangesAndNewSurfaces) {
    const Frame first = noiseFrame(1);
    Frame second = first;
    for (int y = 90; y < 110; ++y) {
        for (int x = 100; x < 140; ++x) {
            second.pixels[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)] ^= 0x808080U;
        }
    }
    presenter->present(first);
    EXPECT_EQ(presenter->outputSize(), (Size{960, 720}));
    EXPECT_EQ(shown(), expected(first, Size{960, 720}));
    presenter->present(second);
    EXPECT_EQ(shown(), expected(second, Size{960, 720})) << "a change over the last picture";

    // A new size is a new surface, whose pixels SDL has just made: the picture is composed on it whole.
    SDL_SetWindowSize(sdlWindow.get(), 1280, 1024);
    presenter->redraw(second);
    EXPECT_EQ(presenter->outputSize(), (Size{1280, 1024}));
    EXPECT_EQ(shown(), expected(second, Size{1280, 1024}));
    // Even where the window comes back to the size last drawn before the presenter sees the other one:
    // the surface is new, though the composer's layout is the same.
    SDL_SetWindowSize(sdlWindow.get(), 960, 720);
    presenter->present(first);
    SDL_SetWindowSize(sdlWindow.get(), 1000, 700);
    SDL_SetWindowSize(sdlWindow.get(), 960, 720);
    presenter->redraw(first);
    EXPECT_EQ(shown(), expected(first, Size{960, 720}));
}

INSTANTIATE_TEST_SUITE_P(Looks, SoftwarePresenterTest, ::testing::Values(Look::sharp, Look::crt),
                         [](const auto& look) { return look.param == Look::sharp ? "sharp" : "crt"; });

} // namespace
} // namespace kestovar::frontends::window
