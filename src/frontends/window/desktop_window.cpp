#include "frontends/window/desktop_window.h"

#include "frontends/window/x11_guard.h"
#include "host/message_line.h"

#include <algorithm>
#include <clocale>

namespace kestovar::frontends::window {

namespace {

std::string sizeText(Size size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

} // namespace

std::string DesktopWindow::create() {
    const SDL_Rect place = choosePlace();
    // Made windowed, so that fullscreen can be reached the way this display allows.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    window_.reset(SDL_CreateWindow("KESTOVAR", place.x, place.y, place.w, place.h, flags));
    if (!window_) {
        return SDL_GetError();
    }
    const Size least = windowUnitFor(options_.scaling);
    SDL_SetWindowMinimumSize(window_.get(), least.width, least.height);
    Size display;
    for (int index = 0; index < SDL_GetNumVideoDisplays(); ++index) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(index, &bounds) == 0) {
            display = Size{std::max(display.width, bounds.w), std::max(display.height, bounds.h)};
        }
    }
    largest_ = largestWindow(display);
    SDL_SetWindowMaximumSize(window_.get(), largest_.width, largest_.height);
    windowed_ = place;
    windowManager_ = X11Guard::windowManagerRuns(window_.get());
    if (options_.fullscreen) {
        setFullscreen(true);
    }
    return {};
}

SDL_Rect DesktopWindow::choosePlace() {
    // Never larger than the part of the display that panels and docks leave free.
    SDL_Rect usable{};
    const bool usableKnown = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    const Size unit = windowUnitFor(options_.scaling);
    const WindowSize chosen =
        windowSizeFor(options_.scale, usableKnown ? Size{usable.w, usable.h} : Size{}, unit);
    if (chosen.lowered && options_.verbose) {
        const int asked = options_.scale > 0 ? options_.scale : defaultWindowScale;
        const Size askedSize{unit.width * asked, unit.height * asked};
        host::writeMessageLine("kestovar", "--scale " + std::to_string(asked) + " (" + sizeText(askedSize) +
                                               ") does not fit the display's usable " +
                                               sizeText(Size{usable.w, usable.h}) +
                                               "; the window is --scale " + std::to_string(chosen.scale) +
                                               " (" + sizeText(chosen.size) + ")");
    }
    if (usableKnown) {
        usable_ = usable;
    }
    scale_ = chosen.scale;
    const int width = chosen.size.width;
    const int height = chosen.size.height;
    const int x = usableKnown ? usable.x + (usable.w - width) / 2 : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = usableKnown ? usable.y + (usable.h - height) / 2 : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    return SDL_Rect{x, y, width, height};
}

void DesktopWindow::show() {
    SDL_ShowWindow(window_.get());
    shown_ = true;
    if (fullscreen_ && !windowManager_) {
        coverDisplay(); // X places a window only once it is mapped
    } else {
        fitWithFrame();
    }
}

void DesktopWindow::setTitle(const std::string& title) {
    if (!window_) {
        return;
    }
    // X11's UTF-8 title property is made through the C library's character type: in the "C" locale that
    // every program starts in, a title beyond ASCII would reach the window manager garbled. For this call
    // only, characters are UTF-8.
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string before = current ? current : "C";
    const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    SDL_SetWindowTitle(window_.get(), title.c_str());
    if (utf8) {
        std::setlocale(LC_CTYPE, before.c_str());
    }
}

void DesktopWindow::keepWithinLargest() {
    const Size now = size();
    if (const Size allowed = within(now, largest_); allowed != now) {
        SDL_SetWindowSize(window_.get(), allowed.width, allowed.height);
    }
}

Size DesktopWindow::size() const {
    Size size;
    SDL_GetWindowSize(window_.get(), &size.width, &size.height);
    return size;
}

void DesktopWindow::fitWithFrame() {
    // The window manager's frame is known only some time after the window is shown; with it the window
    // may no longer fit, and is made a scale smaller, once.
    if (frameFitted_ || !shown_ || fullscreen_ || !windowManager_) {
        return;
    }
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (usable_.w <= 0 || SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0) {
        return;
    }
    frameFitted_ = true;
    const Size room{usable_.w - left - right, usable_.h - top - bottom};
    const WindowSize fitted = windowSizeFor(scale_, room, windowUnitFor(options_.scaling));
    if (!fitted.lowered) {
        return;
    }
    if (options_.verbose) {
        host::writeMessageLine("kestovar", "with its frame the window does not fit the display's usable " +
                                               sizeText(Size{usable_.w, usable_.h}) +
                                               "; the window is --scale " + std::to_string(fitted.scale) +
                                               " (" + sizeText(fitted.size) + ")");
    }
    scale_ = fitted.scale;
    SDL_SetWindowSize(window_.get(), fitted.size.width, fitted.size.height);
    SDL_SetWindowPosition(window_.get(), usable_.x + left + (room.width - fitted.size.width) / 2,
                          usable_.y + top + (room.height - fitted.size.height) / 2);
    SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
    windowed_.w = fitted.size.width;
    windowed_.h = fitted.size.height;
}

bool DesktopWindow::coverDisplay() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &bounds) != 0) {
        return false;
    }
    SDL_SetWindowPosition(window_.get(), bounds.x, bounds.y);
    // Asked again once the window is mapped, the same size would still cost the window its picture: SDL
    // makes every surface anew after a change of size, even to the size it had.
    if (size() != Size{bounds.w, bounds.h}) {
        SDL_SetWindowSize(window_.get(), bounds.w, bounds.h);
    }
    return true;
}

void DesktopWindow::setFullscreen(bool on) {
    if (on == fullscreen_) {
        return;
    }
    if (on && shown_) {
        SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_.get(), &windowed_.w, &windowed_.h);
    }
    if (windowManager_) {
        if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            return;
        }
    } else {
        // Nobody would resize the window for SDL's fullscreen: it covers the display by its own size and
        // place instead, without a frame.
        if (on && !coverDisplay()) {
            return;
        }
        SDL_SetWindowBordered(window_.get(), on ? SDL_FALSE : SDL_TRUE);
    }
    fullscreen_ = on;
    if (!on) {
        // Back where it was: without a window manager to restore it, SDL would keep the fullscreen size.
        SDL_SetWindowSize(window_.get(), windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_.get(), windowed_.x, windowed_.y);
    }
}

} // namespace kestovar::frontends::window
