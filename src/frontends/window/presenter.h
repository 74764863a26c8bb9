#pragma once

#include "frontends/common/frame.h"
#include "frontends/window/scaling.h"
#include "frontends/window/sdl_handles.h"
#include "frontends/window/timing_log.h"
#include "frontends/window/window_options.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace kestovar::frontends::window {

// One way of drawing the picture in the window: on the graphics card through SDL's GPU renderer, or
// composed by the processor. Each scales the frame to the window as the options say and draws the look
// over it.
class Presenter {
  public:
    Presenter() = default;
    virtual ~Presenter() = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Shows `frame` (the screen with what the front end draws over it).
    virtual void present(const Frame& frame) = 0;
    // Shows the frame last presented again, which is `frame`: the window's picture was lost, or its size
    // changed.
    virtual void redraw(const Frame& frame) = 0;
    // Every texture went with the renderer's device; the next redraw makes them again.
    virtual void deviceLost() = 0;
    // The size of what is drawn, in real pixels (more than the window's points on a high-density display).
    virtual Size outputSize() const = 0;
};

// The presenter the options and the machine call for: the GPU's where the machine has one and the user
// did not ask for the software one, the software one where the GPU's cannot be had and the user did not
// insist. With --verbose it says which and why. Null, with SDL's error in `error`, when neither can draw.
std::unique_ptr<Presenter> makePresenter(SDL_Window* window, const WindowOptions& options, TimingLog& timing,
                                         std::string& error);

// The presenters themselves: the GPU's drawing with the renderer given, the software one into the window's
// surface. `options` outlives them, and the window too.
std::unique_ptr<Presenter> makeGpuPresenter(RendererHandle renderer, const WindowOptions& options);
std::unique_ptr<Presenter> makeSoftwarePresenter(SDL_Window* window, const WindowOptions& options);

} // namespace kestovar::frontends::window
