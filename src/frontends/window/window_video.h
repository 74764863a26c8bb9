#pragma once

#include "frontends/common/frame.h"
#include "frontends/common/front_end_commands.h"
#include "frontends/window/desktop_window.h"
#include "frontends/window/presenter.h"
#include "frontends/window/scaling.h"
#include "frontends/window/timing_log.h"
#include "frontends/window/window_options.h"

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

namespace kestovar::frontends::window {

// The window and what it shows: the last presented frame, with what the front end draws over it, handed
// to the presenter that draws it. Only a frame handed to present is ever drawn again (after an expose, a
// resize or a lost device), so the program's half-drawn screens never reach the window.
class WindowVideo {
  public:
    WindowVideo(WindowOptions options, TimingLog& timing);
    WindowVideo(const WindowVideo&) = delete;
    WindowVideo& operator=(const WindowVideo&) = delete;

    // Starts SDL's video and makes the window, hidden until the first frame. Returns an error text, empty
    // on success. SDL itself is the caller's, and outlives this object.
    std::string open();
    // Shows the display, and the window with it the first time.
    // With an overlay, the front end's own text drawn over the screen.
    void present(const machine::Display& display, const Overlay* overlay = nullptr);
    // What the front end draws over the last screen for a moment, never in display memory: a notice in
    // the bottom row, and the edge lit for a bell that cannot be heard. Drawn at once when it changes.
    struct Decorations {
        std::optional<Overlay> notice;
        bool bellFlash = false;

        bool operator==(const Decorations&) const = default;
    };
    void decorate(const Decorations& decorations);
    bool fullscreen() const { return window_.fullscreen(); }
    // The window's picture was lost or changed size: it is drawn again at the next redrawIfNeeded.
    void markDirty() { needsRedraw_ = true; }
    void fitWithFrame() { window_.fitWithFrame(); }
    void redrawIfNeeded();
    // Every texture is gone with the renderer's device; the last frame is uploaded again.
    void deviceReset();
    void toggleFullscreen() { setFullscreen(!fullscreen()); }
    void setFullscreen(bool on);
    void setTitle(const std::string& title) { window_.setTitle(title); }
    bool hasFrame() const { return hasFrame_; }
    // The pixel of the presented screen under a point of the window (in SDL's window coordinates, which
    // may be points rather than pixels), as it is drawn now; nothing on the bars or before any frame.
    std::optional<Point> screenPixelAt(double windowX, double windowY) const;
    // In SDL's window coordinates.
    void windowSize(int& width, int& height) const {
        const Size size = window_.size();
        width = size.width;
        height = size.height;
    }
    SDL_Window* sdlWindow() const { return window_.sdl(); }
    // The screen as it is, without what the front end draws over it.
    const Frame& frame() const { return screen_; }
    // The same in the look's colours (the high-contrast look's own, else the adapter's).
    const Frame& screenInLook() const { return options_.look == Look::contrast ? inLook_ : screen_; }

  private:
    // The picture to draw: the screen, and over it the overlay and the decorations.
    void paintShown();
    const Frame& shown() const { return painted_ ? frame_ : screenInLook(); }

    WindowOptions options_;
    TimingLog& timing_;
    DesktopWindow window_;
    std::unique_ptr<Presenter> presenter_; // destroyed before the window it draws in
    Frame screen_;
    Frame inLook_; // the screen in the high-contrast look's colours, in that look
    std::optional<Overlay> overlay_;
    Decorations decorations_;
    Frame frame_;          // what is drawn, where something is drawn over the screen
    bool painted_ = false; // frame_ holds it
    bool hasFrame_ = false;
    bool needsRedraw_ = false;
};

} // namespace kestovar::frontends::window
