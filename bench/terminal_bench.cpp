#include "frontends/common/frame.h"
#include "frontends/headless/headless_front_end.h"
#include "frontends/terminal/painters.h"
#include "machine/screen_text.h"
#include "machine/services.h"
#include "support/services_test_access.h"

#include <benchmark/benchmark.h>

namespace kestovar::frontends::terminal {
namespace {

// A map-like screen: grey land cut by one-pixel black borders, a name line and a help line in words.
Content mapContent() {
    headless::HeadlessFrontEnd frontEnd;
    machine::Services services(frontEnd, machine::MachineOptions{});
    services.setScreenMode(1);
    services.hideKeyLine();
    services.clearScreen();
    machine::Display& display = machine::ServicesTestAccess::display(services);
    for (int y = 8; y < 160; ++y) {
        for (int x = 8; x < 312; ++x) {
            display.setPixel(x, y, x % 23 == 0 || y % 19 == 0 ? 0 : 3);
        }
    }
    services.locate(23, 14);
    services.printText("California");
    services.locate(25, 2);
    services.printText("Arrows move \x07 Enter: facts \x07 Esc: quit");
    Content content;
    renderFrame(display, content.frame);
    content.characters = machine::readScreenText(display);
    content.nameLine = "Map: California \u2014 F1: keys";
    return content;
}

void moveMarker(Frame& frame, int x0, std::uint32_t colour) {
    for (int d = -3; d <= 3; ++d) {
        frame.pixels[static_cast<std::size_t>(100 * frame.width + x0 + d)] = colour;
        frame.pixels[static_cast<std::size_t>((100 + d) * frame.width + x0)] = colour;
    }
}

// One move of the marker on the map as half blocks draw it: the picture reduced with its lines kept, its
// words written over it, and only the changed cells encoded. Arguments: the pane's columns and rows.
void BM_HalfBlockMove(benchmark::State& state) {
    Content content = mapContent();
    const std::unique_ptr<Painter> painter = makeHalfBlockPainter(ColourDepth::trueColour);
    Canvas canvas;
    canvas.size =
        TerminalSize{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 9, 18, true};
    painter->paint(content, canvas);
    bool right = false;
    for (auto _ : state) {
        moveMarker(content.frame, right ? 60 : 200, 0xAAAAAA);
        right = !right;
        moveMarker(content.frame, right ? 60 : 200, 0xAA00AA);
        canvas.out.clear();
        painter->paint(content, canvas);
        benchmark::DoNotOptimize(canvas.out.data());
    }
}
BENCHMARK(BM_HalfBlockMove)->Args({80, 24})->Args({120, 40})->Args({330, 110});

} // namespace
} // namespace kestovar::frontends::terminal
