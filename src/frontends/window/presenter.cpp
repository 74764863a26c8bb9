#include "frontends/window/presenter.h"

#include "frontends/window/renderer_choice.h"
#include "host/message_line.h"

#include <string_view>

namespace kestovar::frontends::window {

namespace {

// The GL_RENDERER string of the OpenGL renderer just made; empty for another kind of renderer.
std::string glRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !std::string_view(info.name).starts_with("opengl")) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned glRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(glRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

} // namespace

std::unique_ptr<Presenter> makePresenter(SDL_Window* window, const WindowOptions& options, TimingLog& timing,
                                         std::string& error) {
    if (std::string problem = pixelFormatProblem(SDL_GetWindowPixelFormat(window)); !problem.empty()) {
        error = problem;
        return nullptr;
    }
    const Renderer resolved = resolveRenderer(options.renderer, hasRenderNode());
    std::string why = options.renderer == Renderer::automatic ? "" : " as --renderer asked";
    RendererHandle renderer;
    if (resolved == Renderer::gpu) {
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
        // A render node whose OpenGL is drawn by the main processor after all (a virtual GPU without 3D,
        // say): left for the software renderer unless the user asked for the GPU.
        if (const std::string gl = renderer ? glRendererOf(renderer.get()) : std::string();
            options.renderer == Renderer::automatic && isSoftwareRasteriser(gl)) {
            renderer.reset();
            why = ": the GPU's OpenGL is drawn by the processor (" + gl + ")";
        }
    } else if (options.renderer == Renderer::automatic) {
        why = ": no GPU render node in /dev/dri";
    }
    if (renderer) {
        SDL_RendererInfo info{};
        const std::string name = SDL_GetRendererInfo(renderer.get(), &info) == 0 ? info.name : "GPU";
        timing.say("renderer " + name);
        if (options.verbose) {
            host::writeMessageLine("kestovar", "the window draws with SDL's " + name + " renderer" + why);
        }
        return makeGpuPresenter(std::move(renderer), options);
    }
    if (options.renderer == Renderer::gpu) {
        error = SDL_GetError();
        return nullptr;
    }
    // The processor's way where it was chosen, or where the GPU's could not be had: SDL's window surface
    // in plain memory, shared with the display server where it can be, never a texture of a renderer. It
    // is made at the first frame, once the window is shown and placed: SDL makes it anew after either.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    timing.say("renderer software");
    if (options.verbose) {
        host::writeMessageLine("kestovar",
                               "the window draws on SDL's window surface, composed by the processor" + why);
    }
    return makeSoftwarePresenter(window, options);
}

} // namespace kestovar::frontends::window
