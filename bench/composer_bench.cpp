// The window's software picture at the default window and fullscreen sizes, in both looks: a whole
// picture (the first frame, a resize), a sheet's page turn and a map move.
#include "frontends/common/frame.h"
#include "frontends/window/picture_composer.h"
#include "machine/display.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace kestovar::frontends::window {
namespace {

constexpr std::array<Size, 2> outputs{Size{960, 720}, Size{1920, 1080}};

// A sheet: a frame around the page and eleven rows of its facts; `page` changes every row's words.
Frame sheetPage(int page) {
    machine::Display display;
    display.setScreenMode(1);
    for (int x = 8; x < 312; ++x) {
        display.plotPoint(x, 40, 3);
        display.plotPoint(x, 150, 3);
    }
    for (int row = 8; row <= 18; ++row) {
        display.locate(row, 5);
        display.printText(page == 0 ? "State Capitol : Austin      "
                                    : "State Nickname: Lone Star " + std::to_string(row));
    }
    return renderFrame(display);
}

// The map with its marker at one place or another.
Frame mapWithMarker(int place) {
    machine::Display display;
    display.setScreenMode(1);
    for (int y = 20; y < 190; ++y) {
        for (int x = 10; x < 310; ++x) {
            display.plotPoint(x, y, (x / 40 + y / 30) % 2 == 0 ? 3 : 1);
        }
    }
    const int cx = place == 0 ? 100 : 140;
    for (int d = -4; d <= 4; ++d) {
        display.plotPoint(cx + d, 100, 2);
        display.plotPoint(cx, 100 + d, 2);
    }
    return renderFrame(display);
}

Look lookOf(std::int64_t arg) {
    return arg == 0 ? Look::sharp : Look::crt;
}

void BM_WholePicture(benchmark::State& state) {
    const Size output = outputs[static_cast<std::size_t>(state.range(0))];
    const Look look = lookOf(state.range(1));
    const Frame frame = sheetPage(0);
    PictureComposer composer;
    for (auto _ : state) {
        composer.invalidate();
        benchmark::DoNotOptimize(composer.compose(frame, output, Scaling::sharp, look));
    }
}
BENCHMARK(BM_WholePicture)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

// Two frames in turn, each composed over the other: only what differs is composed.
void changesBetween(benchmark::State& state, const Frame& first, const Frame& second) {
    const Size output = outputs[static_cast<std::size_t>(state.range(0))];
    const Look look = lookOf(state.range(1));
    PictureComposer composer;
    composer.compose(first, output, Scaling::sharp, look);
    bool turn = false;
    for (auto _ : state) {
        turn = !turn;
        benchmark::DoNotOptimize(composer.compose(turn ? second : first, output, Scaling::sharp, look));
    }
}

void BM_PageTurn(benchmark::State& state) {
    changesBetween(state, sheetPage(0), sheetPage(1));
}
BENCHMARK(BM_PageTurn)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_MapMove(benchmark::State& state) {
    changesBetween(state, mapWithMarker(0), mapWithMarker(1));
}
BENCHMARK(BM_MapMove)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kestovar::frontends::window
