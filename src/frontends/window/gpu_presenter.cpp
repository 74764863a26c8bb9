#include "frontends/common/crt_look.h"
#include "frontends/window/frame_changes.h"
#include "frontends/window/presenter.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kestovar::frontends::window {

namespace {

const std::uint32_t* pixelAt(const Frame& frame, int x, int y) {
    return &frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                         static_cast<std::size_t>(x)];
}

// The grille's weights repeat every three columns: a strip this wide of them is drawn across the picture
// as often as it takes, in place of a texture of the picture's whole size.
constexpr int weightStripWidth = 48;

// The screen in a streaming texture of its own size, scaled by the graphics card: whole-pixel steps into
// a target texture, then smoothly onto the window; the look multiplied and added over it from textures.
// Each frame sends the card only the rows of the screen (and of the glow) that changed.
class GpuPresenter final : public Presenter {
  public:
    GpuPresenter(RendererHandle renderer, const WindowOptions& options)
        : options_(options), renderer_(std::move(renderer)),
          targetsSupported_(SDL_RenderTargetSupported(renderer_.get()) == SDL_TRUE) {}
    ~GpuPresenter() override {
        dropTextures(); // before their renderer
    }
    GpuPresenter(const GpuPresenter&) = delete;
    GpuPresenter& operator=(const GpuPresenter&) = delete;

    void present(const Frame& frame) override {
        upload(frame);
        draw();
    }
    void redraw(const Frame& frame) override {
        if (!source_) {
            upload(frame);
        }
        draw();
    }
    void deviceLost() override { dropTextures(); }
    Size outputSize() const override {
        Size size;
        SDL_GetRendererOutputSize(renderer_.get(), &size.width, &size.height);
        return size;
    }

  private:
    // The frame into the screen's texture: whole where the texture is new, else only what changed.
    void upload(const Frame& frame);
    bool makeTextures(Size size);
    void uploadGlow(const Frame& frame, const Rect& changed);
    void draw();
    // The grille and scanlines multiplied over the scaled picture, then the glow added, one texture each.
    void drawLookOver(const SDL_Rect& destination);
    void dropTextures();

    const WindowOptions& options_;
    RendererHandle renderer_;
    bool targetsSupported_ = false;
    TextureHandle source_;
    Size sourceSize_;
    TextureHandle prescaled_;
    Size prescaledSize_;
    Frame uploaded_;        // what the screen's texture holds
    TextureHandle weights_; // the look's scanline and grille weights, a strip the destination's height
    Size overlaySize_;      // the destination the strip is for
    TextureHandle glow_;    // the look's glow, at the screen's size
    Frame glowPixels_;
};

void GpuPresenter::dropTextures() {
    glow_.reset();
    weights_.reset();
    prescaled_.reset();
    source_.reset();
}

bool GpuPresenter::makeTextures(Size size) {
    // 0xRRGGBB in a 32-bit word is exactly SDL's RGB888.
    source_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                    size.width, size.height));
    sourceSize_ = size;
    glow_.reset();
    if (source_ && options_.look == Look::crt) {
        glow_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      size.width, size.height));
        if (glow_) {
            SDL_SetTextureBlendMode(glow_.get(), SDL_BLENDMODE_ADD);
        }
    }
    return source_ != nullptr;
}

void GpuPresenter::upload(const Frame& frame) {
    const Size size{frame.width, frame.height};
    const int pitch = frame.width * static_cast<int>(sizeof(std::uint32_t));
    if (!source_ || size != sourceSize_) {
        if (!makeTextures(size)) {
            return;
        }
        SDL_UpdateTexture(source_.get(), nullptr, frame.pixels.data(), pitch);
        if (glow_) {
            glowPixels_ = crt::glowOf(frame);
            uploadGlow(frame, Rect{0, 0, size.width, size.height});
        }
        uploaded_ = frame;
        return;
    }
    for (const Rect& band : changedBands(uploaded_, frame)) {
        const SDL_Rect rect{band.x, band.y, band.width, band.height};
        SDL_UpdateTexture(source_.get(), &rect, pixelAt(frame, band.x, band.y), pitch);
        if (glow_) {
            // What a change alters of the glow: the change widened by the glow's reach.
            const int left = std::max(0, band.x - crt::glowReach);
            const int top = std::max(0, band.y - crt::glowReach);
            const int right = std::min(size.width - 1, band.x + band.width - 1 + crt::glowReach);
            const int bottom = std::min(size.height - 1, band.y + band.height - 1 + crt::glowReach);
            crt::updateGlow(frame, glowPixels_, left, top, right, bottom);
            uploadGlow(frame, Rect{left, top, right - left + 1, bottom - top + 1});
        }
    }
    uploaded_ = frame;
}

void GpuPresenter::uploadGlow(const Frame& frame, const Rect& changed) {
    const SDL_Rect rect{changed.x, changed.y, changed.width, changed.height};
    SDL_UpdateTexture(glow_.get(), &rect, pixelAt(glowPixels_, changed.x, changed.y),
                      frame.width * static_cast<int>(sizeof(std::uint32_t)));
}

void GpuPresenter::drawLookOver(const SDL_Rect& destination) {
    const Size size{destination.w, destination.h};
    const int stripWidth = std::min(weightStripWidth, size.width);
    if (!weights_ || overlaySize_ != size) {
        weights_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                         stripWidth, size.height));
        overlaySize_ = size;
        if (!weights_) {
            return;
        }
        std::vector<std::uint32_t> weights(static_cast<std::size_t>(stripWidth) *
                                           static_cast<std::size_t>(size.height));
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < stripWidth; ++x) {
                const auto w = crt::overlayAt(x, y, size.height, sourceSize_.height);
                weights[static_cast<std::size_t>(y) * static_cast<std::size_t>(stripWidth) +
                        static_cast<std::size_t>(x)] =
                    (std::uint32_t{w[0]} << 16) | (std::uint32_t{w[1]} << 8) | w[2];
            }
        }
        SDL_UpdateTexture(weights_.get(), nullptr, weights.data(),
                          stripWidth * static_cast<int>(sizeof(std::uint32_t)));
        SDL_SetTextureBlendMode(weights_.get(), SDL_BLENDMODE_MOD);
    }
    // The strip's width is a whole number of the grille's three columns, so the strips meet seamlessly.
    for (int x = 0; x < size.width; x += stripWidth) {
        const int width = std::min(stripWidth, size.width - x);
        const SDL_Rect from{0, 0, width, size.height};
        const SDL_Rect to{destination.x + x, destination.y, width, size.height};
        SDL_RenderCopy(renderer_.get(), weights_.get(), &from, &to);
    }
    if (glow_) {
        SDL_SetTextureScaleMode(glow_.get(), SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer_.get(), glow_.get(), nullptr, &destination);
    }
}

void GpuPresenter::draw() {
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    const Placement placement = placeScreen(outputSize(), sourceSize_, options_.scaling);
    const SDL_Rect destination{placement.destination.x, placement.destination.y, placement.destination.width,
                               placement.destination.height};
    if (source_ && destination.w > 0) {
        SDL_Texture* picture = source_.get();
        if (placement.smooth && placement.prescaled != sourceSize_ && targetsSupported_) {
            if (prescaled_ && placement.prescaled != prescaledSize_) {
                prescaled_.reset();
            }
            if (!prescaled_) {
                prescaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                                   SDL_TEXTUREACCESS_TARGET, placement.prescaled.width,
                                                   placement.prescaled.height));
                prescaledSize_ = placement.prescaled;
            }
            if (prescaled_ && SDL_SetRenderTarget(renderer_.get(), prescaled_.get()) == 0) {
                SDL_SetTextureScaleMode(source_.get(), SDL_ScaleModeNearest);
                SDL_RenderCopy(renderer_.get(), source_.get(), nullptr, nullptr);
                SDL_SetRenderTarget(renderer_.get(), nullptr);
                picture = prescaled_.get();
            }
        }
        SDL_SetTextureScaleMode(picture, placement.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer_.get(), picture, nullptr, &destination);
        if (options_.look == Look::crt) {
            drawLookOver(destination);
        }
    }
    SDL_RenderPresent(renderer_.get());
}

} // namespace

std::unique_ptr<Presenter> makeGpuPresenter(RendererHandle renderer, const WindowOptions& options) {
    return std::make_unique<GpuPresenter>(std::move(renderer), options);
}

} // namespace kestovar::frontends::window
