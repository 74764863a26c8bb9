#include "frontends/common/announcer.h"
#include "frontends/common/frame.h"
#include "frontends/headless/headless_front_end.h"
#include "machine/display.h"
#include "machine/picture_file.h"
#include "machine/screen_text.h"
#include "machine/services.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kestovar::machine {
namespace {

std::filesystem::path pictureFixture() {
    static const std::filesystem::path path = [] {
        auto p = std::filesystem::temp_directory_path() / ("kestovar-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        VideoMemory memory{};
        for (std::size_t i = 0; i < memory.size(); ++i) {
            memory[i] = static_cast<std::uint8_t>(i * 31);
        }
        const auto bytes = encodePictureFile(pictureOfScreen(memory));
        std::ofstream(p / "kestovar.000", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p;
    }();
    return path;
}

void BM_LoadPicture(benchmark::State& state) {
    frontends::headless::HeadlessFrontEnd frontEnd;
    MachineOptions options;
    options.dataDir = pictureFixture();
    Services services(frontEnd, options);
    services.setScreenMode(1);
    for (auto _ : state) {
        services.loadPicture("kestovar.000");
        benchmark::DoNotOptimize(services.display().memory()[100]);
    }
}
BENCHMARK(BM_LoadPicture);

void BM_DrawString(benchmark::State& state) {
    Display display;
    display.setScreenMode(1);
    // The widest block letter, W, as a title draws it.
    const char* w = "d09r1u09r1d09r4u09r1d09r1u09br4d09r1u09r1d09l5r4d1l12r1d1r3br4r3";
    for (auto _ : state) {
        display.plotPoint(100, 30, 1);
        display.runDrawString(w);
    }
}
BENCHMARK(BM_DrawString);

void BM_PrintPageOfText(benchmark::State& state) {
    Display display;
    display.setScreenMode(1);
    const std::string line(32, 'x');
    for (auto _ : state) {
        for (int row = 8; row <= 18; ++row) {
            display.locate(row, 5);
            display.printLine(line);
        }
    }
}
BENCHMARK(BM_PrintPageOfText);

void BM_RenderFrame(benchmark::State& state) {
    Display display;
    display.setScreenMode(static_cast<int>(state.range(0)));
    frontends::Frame frame;
    for (auto _ : state) {
        frontends::renderFrame(display, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}
BENCHMARK(BM_RenderFrame)->Arg(1)->Arg(2)->Arg(0);

// A sheet page over a busy picture: what every presented screen costs to read back as text.
Display sheetOverPicture() {
    Display display;
    display.setScreenMode(1);
    for (std::size_t i = 0; i < display.memory().size(); ++i) {
        display.memory()[i] = static_cast<std::uint8_t>(i * 31);
    }
    for (int row = 8; row <= 18; ++row) {
        display.locate(row, 5);
        display.printText("State Capitol : Austin          ");
    }
    return display;
}

void BM_ReadScreenText(benchmark::State& state) {
    const Display display = sheetOverPicture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(readScreenText(display).cells.data());
    }
}
BENCHMARK(BM_ReadScreenText);

// One announcement of a page turn: a new label and eleven changed rows.
void BM_AnnouncePageTurn(benchmark::State& state) {
    Display pages[2] = {sheetOverPicture(), sheetOverPicture()};
    meaning::ScreenMeaning meanings[2];
    meanings[0].describe("Texas, page 1 of 9");
    pages[1].locate(10, 5);
    pages[1].printText("State Nickname: The Lone Star   ");
    meanings[1].describe("Texas, page 2 of 9");
    frontends::Announcer announcer;
    int at = 0;
    for (auto _ : state) {
        meanings[at].describe(meanings[at].label());
        benchmark::DoNotOptimize(announcer.announce(pages[at], meanings[at]).size());
        at = 1 - at;
    }
}
BENCHMARK(BM_AnnouncePageTurn);

} // namespace
} // namespace kestovar::machine
