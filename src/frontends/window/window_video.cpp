#include "frontends/window/window_video.h"
#include "frontends/window/window_notices.h"

#include "frontends/window/renderer_choice.h"
#include "frontends/window/x11_guard.h"

#include <cmath>
#include <utility>

namespace kestovar::frontends::window {

WindowVideo::WindowVideo(WindowOptions options, TimingLog& timing)
    : options_(std::move(options)), timing_(timing), window_(options_) {}

std::string WindowVideo::open() {
    // Without a GPU, SDL would still back the software renderer's window with OpenGL, bringing in a
    // software OpenGL (and its threads and its memory) to do less than SDL does itself; the hint keeps the
    // window's picture in plain shared memory. It is read when the renderer is made.
    if (resolveRenderer(options_.renderer, hasRenderNode()) == Renderer::software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    X11Guard::takeErrorsBeforeSdl();
    if (std::string error = SdlSession::start(SDL_INIT_VIDEO); !error.empty()) {
        return error;
    }
    if (std::string problem = invisibleDriverProblem(
            SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "", SDL_getenv("SDL_VIDEODRIVER"));
        !problem.empty()) {
        return problem;
    }
    if (std::string error = window_.create(); !error.empty()) {
        return error;
    }
    std::string error;
    presenter_ = makePresenter(window_.sdl(), options_, timing_, error);
    return error;
}

void WindowVideo::setFullscreen(bool on) {
    window_.setFullscreen(on);
    needsRedraw_ = true;
}

void WindowVideo::redrawIfNeeded() {
    if (needsRedraw_ && window_.shown() && hasFrame_) {
        needsRedraw_ = false;
        window_.keepWithinLargest();
        presenter_->redraw(shown());
    }
}

void WindowVideo::present(const machine::Display& display, const Overlay* overlay) {
    renderFrame(display, screen_);
    if (options_.look == Look::contrast) {
        renderFrame(display, inLook_, ScreenColours::highContrast);
    }
    overlay_ = overlay ? std::optional<Overlay>(*overlay) : std::nullopt;
    paintShown();
    hasFrame_ = true;
    if (!window_.shown()) {
        // Shown only now, so that the first thing the window shows is the program's screen.
        window_.show();
    }
    needsRedraw_ = false;
    window_.keepWithinLargest();
    presenter_->present(shown());
    timing_.note("present");
}

void WindowVideo::decorate(const Decorations& decorations) {
    if (decorations == decorations_) {
        return;
    }
    decorations_ = decorations;
    if (hasFrame_ && window_.shown()) {
        paintShown();
        needsRedraw_ = false;
        window_.keepWithinLargest();
        presenter_->present(shown());
    }
}

void WindowVideo::paintShown() {
    painted_ = overlay_ || decorations_.notice || decorations_.bellFlash;
    if (!painted_) {
        // The screen is drawn as it is; a copy is kept only while something is drawn over it.
        frame_ = Frame{};
        return;
    }
    frame_ = screenInLook();
    if (overlay_) {
        paintOverlay(*overlay_, frame_);
    }
    if (decorations_.notice) {
        paintOverlay(*decorations_.notice, frame_);
    }
    if (decorations_.bellFlash) {
        paintBellFlash(frame_);
    }
}

std::optional<Point> WindowVideo::screenPixelAt(double windowX, double windowY) const {
    if (!hasFrame_ || !presenter_) {
        return std::nullopt;
    }
    const Size window = window_.size();
    const Size output = presenter_->outputSize();
    if (window.width <= 0 || window.height <= 0) {
        return std::nullopt;
    }
    // On a high-density display the window counts points and the drawing real pixels.
    const Point point{static_cast<int>(std::floor(windowX * output.width / window.width)),
                      static_cast<int>(std::floor(windowY * output.height / window.height))};
    const Size source{screen_.width, screen_.height};
    const Placement placement = placeScreen(output, source, options_.scaling);
    return sourcePixelAt(point, placement.destination, source);
}

void WindowVideo::deviceReset() {
    presenter_->deviceLost();
    needsRedraw_ = true;
}

} // namespace kestovar::frontends::window
