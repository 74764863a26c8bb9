#pragma once

#include "frontends/registry/front_ends.h"
#include "frontends/registry/options.h"
#include "machine/front_end.h"
#include "meaning/screen_meaning.h"

#include <array>
#include <filesystem>
#include <memory>

namespace kestovar::frontends {

enum class Scaling { sharp, integer, square };

inline constexpr std::array scalingNames = {
    Named<Scaling>{Scaling::sharp, "sharp"},
    Named<Scaling>{Scaling::integer, "integer"},
    Named<Scaling>{Scaling::square, "square"},
};

// What the scaled picture looks like: the screen's pixels as they are, as a colour monitor showed them, or
// sharp in colours far apart (the high-contrast look of frontends/common/contrast_colours.h).
enum class Look { sharp, crt, contrast };

inline constexpr std::array lookNames = {
    Named<Look>{Look::sharp, "sharp"},
    Named<Look>{Look::crt, "crt"},
    Named<Look>{Look::contrast, "contrast"},
};

// How the window draws: as the machine suits best, on the graphics card, or by the processor alone.
enum class Renderer { automatic, gpu, software };

inline constexpr std::array rendererNames = {
    Named<Renderer>{Renderer::automatic, "auto"},
    Named<Renderer>{Renderer::gpu, "gpu"},
    Named<Renderer>{Renderer::software, "software"},
};

// What the window is told when it is opened. The window module is built against the same struct: its size
// is checked when the module is loaded (frontends/window_module.h).
struct WindowOptions {
    int scale = 0; // 0: the default window size
    bool fullscreen = false;
    Scaling scaling = Scaling::sharp;
    Look look = Look::sharp;
    Renderer renderer = Renderer::automatic;
    bool mute = false;
    bool noBellFlash = false;                // a bell that cannot be heard leaves the window as it is
    std::filesystem::path screenshotDir;     // where Ctrl+F5 saves; empty: nowhere, Ctrl+F5 says so
    OwnSpeech speech = OwnSpeech::automatic; // whether the window speaks by itself, through speech-dispatcher
    bool verbose = false;                    // say on standard error what was chosen and why
};

inline void registerWindowOptions(OptionRegistry& options, WindowOptions& window) {
    options.number("scale", window.scale, 1, 16, "N",
                   "Window size: N times 320x240 (default 3), lowered to fit the display");
    options.flag("fullscreen", window.fullscreen, "Start in fullscreen");
    options.choice("scaling", window.scaling, scalingNames, "How the window scales the picture");
    options.choice("look", window.look, lookNames,
                   "How the picture looks: sharp pixels; crt, a colour monitor's scanlines, grille and glow; "
                   "or contrast, "
                   "sharp in colours at least 4.5:1 apart");
    options.choice("renderer", window.renderer, rendererNames,
                   "How the window draws: auto takes the graphics card where there is one");
    options.flag("mute", window.mute, "No bell sound");
    options.flag(
        "no-bell-flash", window.noBellFlash,
        "Do not flash the window's edge for a bell that cannot be heard (muted, or no sound device)");
    options.path("screenshot-dir", window.screenshotDir, PathCheck::none, "DIR",
                 "Where Ctrl+F5 saves screenshots (default: the KESTOVAR folder in your pictures folder)");
}

// Opens the window inside its module; null, after saying why on standard error, when it cannot. `meaning`
// is what the program says of its screens; it outlives the window.
std::unique_ptr<machine::FrontEnd> makeWindowFrontEnd(const WindowOptions& options,
                                                      const meaning::ScreenMeaning& meaning);

} // namespace kestovar::frontends
