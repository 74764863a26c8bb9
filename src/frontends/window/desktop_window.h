#pragma once

#include "frontends/window/scaling.h"
#include "frontends/window/sdl_handles.h"
#include "frontends/window/window_options.h"

#include <SDL.h>

#include <string>

namespace kestovar::frontends::window {

// The window on the desktop: its size and place among the display's panels, fullscreen and back, its
// title. What is drawn in it is the presenter's.
class DesktopWindow {
  public:
    explicit DesktopWindow(const WindowOptions& options) : options_(options) {}
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Makes the window, hidden until show, at the size the scale asks where the display has the room.
    // Returns SDL's error text, empty on success. SDL's video must have been started.
    std::string create();
    // Maps the window, and puts it where it goes now that it can be placed.
    void show();
    bool shown() const { return shown_; }
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    // Makes the window smaller, once, where the window manager's frame, known some time after the window
    // is shown, takes it past the usable area; called on the window's changes until then.
    void fitWithFrame();
    // Brings a window made larger than the largest it may be (by another program: the window manager
    // is told the largest) back within it, before anything the size of it is drawn.
    void keepWithinLargest();
    void setTitle(const std::string& title);
    // In SDL's window coordinates, which may be points rather than pixels.
    Size size() const;
    SDL_Window* sdl() const { return window_.get(); }

  private:
    // The window's size, from the scale asked and the room the display has; remembers the room.
    SDL_Rect choosePlace();
    // Puts the window over the whole display it is on; false when the display's bounds are unknown.
    bool coverDisplay();

    const WindowOptions& options_;
    WindowHandle window_;
    bool shown_ = false;
    bool fullscreen_ = false;
    bool windowManager_ = true;
    SDL_Rect usable_{}; // the display's area that panels leave free; empty when unknown
    int scale_ = 0;     // the scale of the window's size
    bool frameFitted_ = false;
    SDL_Rect windowed_{}; // the window's place before it went fullscreen
    Size largest_;        // the largest the window may be
};

} // namespace kestovar::frontends::window
