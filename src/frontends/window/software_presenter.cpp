#include "frontends/window/picture_composer.h"
#include "frontends/window/presenter.h"
#include "host/message_line.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kestovar::frontends::window {

namespace {

// The processor's way: the picture composed straight into the window's own surface (on X, the shared
// memory the server reads), only the part that a new frame changes, and only that part handed to the
// display. The one picture of the window's size is the window's; nothing else grows with the display.
class SoftwarePresenter final : public Presenter {
  public:
    SoftwarePresenter(SDL_Window* window, const WindowOptions& options)
        : options_(options), window_(window) {}

    void present(const Frame& frame) override { draw(frame, false); }
    void redraw(const Frame& frame) override { draw(frame, true); }
    void deviceLost() override { composer_.invalidate(); }
    Size outputSize() const override;

  private:
    // `whole`: the display is given all of the picture, which it lost.
    void draw(const Frame& frame, bool whole);
    // The window's surface as this presenter left it; when SDL has made a new one (a new size), the
    // picture is composed again whole.
    SDL_Surface* surface();

    const WindowOptions& options_;
    SDL_Window* window_;
    PictureComposer composer_;
    // Where the window's surface is not of the composer's pixel format (a 16-bit display), the picture is
    // composed here and converted into the surface.
    std::vector<std::uint32_t> converted_;
    std::vector<SDL_Rect> rects_;
    bool failed_ = false; // the last surface asked for could not be had, and that was said
    Size drawn_;          // the surface's size at the last draw, in pixels
    Size drawnIn_;        // the window's then, in SDL's window coordinates
};

Size SoftwarePresenter::outputSize() const {
    // The window's size now at the pixels per point of the last surface drawn: asking SDL for the surface
    // itself would make one, of whatever size the window has been made meanwhile, before the window is
    // kept within its largest.
    Size size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    if (drawnIn_.width > 0 && drawnIn_.height > 0) {
        size = Size{static_cast<int>(static_cast<long long>(size.width) * drawn_.width / drawnIn_.width),
                    static_cast<int>(static_cast<long long>(size.height) * drawn_.height / drawnIn_.height)};
    }
    return size;
}

SDL_Surface* SoftwarePresenter::surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        if (!failed_) {
            host::writeMessageLine("kestovar", std::string("cannot draw in the window: ") + SDL_GetError());
            failed_ = true;
        }
        return nullptr;
    }
    failed_ = false;
    // A surface that SDL has just made carries no mark of the presenter that composed into it.
    if (surface->userdata != this) {
        surface->userdata = this;
        composer_.invalidate();
    }
    return surface;
}

void SoftwarePresenter::draw(const Frame& frame, bool whole) {
    SDL_Surface* target = surface();
    if (!target) {
        return;
    }
    const Size output{target->w, target->h};
    drawn_ = output;
    SDL_GetWindowSize(window_, &drawnIn_.width, &drawnIn_.height);
    const bool direct = target->format->format == SDL_PIXELFORMAT_RGB888;
    if (!direct) {
        converted_.resize(static_cast<std::size_t>(output.width) * static_cast<std::size_t>(output.height));
    }
    composer_.compose(frame, output, options_.scaling, options_.look, [&](const Rect& area) {
        if (!direct) {
            return PictureComposer::PixelSpan{
                &converted_[static_cast<std::size_t>(area.y) * static_cast<std::size_t>(output.width) +
                            static_cast<std::size_t>(area.x)],
                output.width};
        }
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
            return PictureComposer::PixelSpan{};
        }
        const int pitch = target->pitch / static_cast<int>(sizeof(std::uint32_t));
        auto* pixels = static_cast<std::uint32_t*>(target->pixels);
        return PictureComposer::PixelSpan{pixels + static_cast<std::ptrdiff_t>(area.y) * pitch + area.x,
                                          pitch};
    });
    if (direct && SDL_MUSTLOCK(target)) {
        SDL_UnlockSurface(target);
    }
    rects_.clear();
    for (const Rect& area : composer_.areas()) {
        rects_.push_back(SDL_Rect{area.x, area.y, area.width, area.height});
    }
    if (!direct && !rects_.empty()) {
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            converted_.data(), output.width, output.height, 32,
            output.width * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_RGB888);
        if (source) {
            for (SDL_Rect rect : rects_) {
                SDL_Rect at = rect;
                SDL_BlitSurface(source, &rect, target, &at);
            }
            SDL_FreeSurface(source);
        }
    }
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (!rects_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
}

} // namespace

std::unique_ptr<Presenter> makeSoftwarePresenter(SDL_Window* window, const WindowOptions& options) {
    return std::make_unique<SoftwarePresenter>(window, options);
}

} // namespace kestovar::frontends::window
