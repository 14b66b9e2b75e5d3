// The desktop window, where its frames are drawn, and the event pump.
#include "platform/desktop/SdlWindow.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/Log.h"
#include "platform/desktop/SdlGpuProbe.h"
#include "platform/desktop/SdlRendererTarget.h"
#include "platform/desktop/SdlSurfaceTarget.h"

namespace qv {
namespace {

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 may be.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool SdlWindow::HasGpu(const sdl::GpuProbe& probe) {
    if (!probe.Hardware())
        Log(probe.renderer.empty() ? std::string("no GPU renderer")
                                   : "the GPU renderer is " + probe.renderer + " (" + probe.gl +
                                         "), which draws in software");
    return probe.Hardware();
}

SdlWindow::Backend SdlWindow::BackendFromEnvironment() {
    const char* value = std::getenv("QUORVELLE_RENDERER");
    // Lower makes "GPU" and "gpu" the same choice. An unset variable ends in Auto, as does any
    // word not matched below.
    const std::string wanted = value ? Lower(value) : "";
    if (wanted == "gpu") return Backend::Gpu;
    if (wanted == "software") return Backend::Software;
    return Backend::Auto;
}

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
    // Each handle goes before what it depends on: the target draws through the renderer, the
    // texture belongs to the renderer, and the renderer to the window. Left to the members' own
    // destructors, they would be freed only after SDL video had been shut down.
    target_.reset();
    texture_.reset();
    renderer_.reset();
    frame_.reset();
    window_.reset();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Settles on GPU or rasteriser in steps: ask the probe, start video, refuse an invisible driver,
// make a hidden window, try the GPU and fall back to the rasteriser. On failure whatever was
// already made stays in the members, and the destructor releases it.
bool SdlWindow::Open(const Options& options, std::string* error) {
    // Asked before SDL video starts here: the answer decides whether GL is loaded at all.
    bool gpu = options.backend == Backend::Gpu;
    // Only Auto asks about the hardware. An explicit Gpu goes straight to OpenGpu, yet still ends
    // with the rasteriser when no renderer can be created.
    if (options.backend == Backend::Auto)
        gpu = options.hasGpu ? options.hasGpu() : HasGpu(sdl::GpuProbeChild().Wait(kProbeSeconds));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // the first finger arrives as the mouse
    // The other direction is off, so a press of a real mouse does not arrive a second time as a
    // finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot start SDL video (is there a display?): ") + SDL_GetError();
        return false;
    }
    // Set only after a successful start: SDL counts the starts of a subsystem, and the destructor
    // must give back exactly the one taken here.
    videoStarted_ = true;
    // SDL falls back to an invisible driver when it cannot reach the display; a window nobody
    // can see is no game, unless that driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    const std::string name = driver ? driver : "";
    // The whole value must match. With SDL_VIDEODRIVER=dummy the dummy driver is accepted; with
    // the variable unset, or a list such as "x11,dummy", ending up on it is an error.
    if ((name == "offscreen" || name == "dummy") && !(wanted && name == wanted)) {
        *error = "cannot reach the display (SDL found only its \"" + name +
                 "\" video driver); the game needs a desktop session";
        return false;
    }
    if (!MakeWindow(options, error)) return false;
    // OpenGpu fails in two ways. With renderer_ null, no renderer was made and the window is used
    // as it is; with renderer_ set, the renderer was turned down and the window must be remade
    // first.
    if (!gpu || !OpenGpu(options)) {
        if (renderer_) {
            // The GPU renderer turned the window into a GL window; start again with a plain one.
            renderer_.reset();
            window_.reset();
            if (!MakeWindow(options, error)) return false;
        }
        if (!OpenSoftware(error)) return false;
    }
    Log("drawing with " + rendererName_);
    SDL_ShowWindow(window_.get());
    return true;
}

bool SdlWindow::MakeWindow(const Options& options, std::string* error) {
    // Hidden until it is known how it will be drawn.
    window_.reset(SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
        options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
    if (!window_) {
        *error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    // A third of the default 540 x 960 each way, so the smallest window keeps the portrait shape.
    SDL_SetWindowMinimumSize(window_.get(), 180, 320);
    return true;
}

bool SdlWindow::OpenGpu(const Options& options) {
    const Uint32 vsyncFlag = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // -1 lets SDL take the first driver that supports the requested flags.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | vsyncFlag));
    if (!renderer_) {
        Log(std::string("no GPU renderer (") + SDL_GetError() + ")");
        return false;
    }
    SDL_RendererInfo info;
    std::string name = "gpu";
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
        name = info.name ? info.name : "gpu";
        // Taken from what the renderer reports, since asking for vsync does not guarantee it. If
        // the query fails, vsync_ stays false.
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    rendererName_ = name;
    // Only Auto turns down SDL's software renderer; an explicit Gpu keeps it. renderer_ is left
    // set on purpose, as Open reads it to know that the window must be remade.
    if (options.backend == Backend::Auto && name == "software") {
        vsync_ = false;
        return false;
    }
    // path_ needs no change here: it starts as Path::Gpu, and only OpenSoftware alters it.
    target_ = std::make_unique<sdl::SdlRendererTarget>(renderer_.get());
    return true;
}

bool SdlWindow::OpenSoftware(std::string* error) {
    // The window's own pixels (shared memory with the X server), not a texture of a GPU
    // renderer: SDL would otherwise route them through one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The target starts without a surface and gets one from RefreshSurface. surfaceTarget_ keeps
    // the concrete type beside the owning target_, because SetSurface is called on it after each
    // resize.
    auto target = std::make_unique<sdl::SdlSurfaceTarget>(nullptr);
    surfaceTarget_ = target.get();
    target_ = std::move(target);
    path_ = Path::WindowPixels;
    rendererName_ = "rasteriser";
    // path_ must be set before this call, since RefreshSurface chooses between the window's pixels
    // and the texture by it.
    if (RefreshSurface()) return true;

    // A video driver without window pixels: show our frame as one texture of any renderer.
    path_ = Path::Texture;
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.name)
        rendererName_ = std::string("rasteriser, shown through ") + info.name;
    if (!renderer_ || !RefreshSurface()) {
        *error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool SdlWindow::RefreshTexture() {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    if (w <= 0 || h <= 0) return false;
    // The frame and the texture are remade together and only for a new size. They must match,
    // because Present uploads each changed rectangle to the same position it has in the frame.
    if (!frame_ || frame_->w != w || frame_->h != h || !texture_) {
        frame_ = sdl::MakeArgbSurface(w, h);
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, w, h));
    }
    if (!frame_ || !texture_) return false;
    // Without blending, the texture replaces what is behind it, whatever the frame's alpha bytes
    // hold.
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    surfaceTarget_->SetSurface(frame_.get());
    redraw_ = true;
    return true;
}

bool SdlWindow::RefreshSurface() {
    // Cleared before the attempt, so a failed refresh is logged once and not tried again at every
    // pump; the next size change sets it again.
    surfaceStale_ = false;
    if (path_ == Path::Texture) return RefreshTexture();
    // Asked for anew each time because a resize invalidates the surface SDL handed out before.
    windowSurface_ = SDL_GetWindowSurface(window_.get());
    if (!windowSurface_) return false;
    SDL_Surface* drawn = windowSurface_;
    if (!sdl::SdlSurfaceTarget::Accepts(*windowSurface_)) {
        // An unusual pixel format: draw into a frame of ours and copy the changed areas over.
        if (!frame_ || frame_->w != windowSurface_->w || frame_->h != windowSurface_->h)
            frame_ = sdl::MakeArgbSurface(windowSurface_->w, windowSurface_->h);
        if (!frame_) return false;
        SDL_SetSurfaceBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
        drawn = frame_.get();
    } else {
        // A null frame_ tells Present and SaveScreenshot that the drawing went straight into the
        // window's pixels.
        frame_.reset();
    }
    surfaceTarget_->SetSurface(drawn);
    redraw_ = true;
    return true;
}

Vec2 SdlWindow::DrawableSize() const {
    int w = 0;
    int h = 0;
    // With a renderer, on the Gpu and Texture paths, its output size counts; otherwise the
    // window's size in pixels. Before Open both values are 0.
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    else if (window_)
        SDL_GetWindowSizeInPixels(window_.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

int SdlWindow::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = window_ ? SDL_GetWindowDisplayIndex(window_.get()) : -1;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return std::max(mode.refresh_rate, 0);
}

void SdlWindow::RefreshSizes(Input& input) {
    int ww = 0;
    int wh = 0;
    // Two sizes are needed because mouse events come in window coordinates and the game draws in
    // pixels: on a display scaled by 2, a 540 x 960 window has 1080 x 1920 drawable pixels.
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    const Vec2 drawable = DrawableSize();
    events_.SetSizes({static_cast<float>(ww), static_cast<float>(wh)}, drawable);
    input.SetScreenSize(drawable);
}

bool SdlWindow::PumpEvents(Input& input) {
    if (!window_) return false;
    RefreshSizes(input);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == windowId()) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Updated at once, so that events later in the queue are converted with the
                    // new size. The surface only gets a mark here and is remade after the loop, so
                    // ten size changes in one pump cost one refresh.
                    RefreshSizes(input);
                    surfaceStale_ = true;
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                    redraw_ = true;
                    break;
                default:
                    break;
            }
        }
        // Window events are passed on too. Quit does not end the loop, so the rest of the queue
        // still reaches the input.
        if (events_.Handle(e, input) == SdlInput::Result::Quit) open = false;
    }
    // The GPU path has no surface to remake; there surfaceStale_ may stay set and has no effect.
    if (surfaceStale_ && path_ != Path::Gpu && !RefreshSurface())
        Log(std::string("cannot draw into the resized window: ") + SDL_GetError());
    return open;
}

bool SdlWindow::TakeRedrawRequest() {
    // redraw_ starts as true, so the first call asks for a whole frame.
    return std::exchange(redraw_, false);
}

void SdlWindow::Present(const sdl::DirtyRegion& drawn) {
    // `drawn` is not looked at here: a GPU frame is presented whole.
    if (path_ == Path::Gpu) {
        SDL_RenderPresent(renderer_.get());
        return;
    }
    if (path_ == Path::Texture) {
        if (!texture_ || drawn.empty()) return;
        for (const SDL_Rect& r : drawn.rects()) {
            // Address of the rectangle's first pixel, at 4 bytes a pixel: with a pitch of 2160, a
            // rectangle at x 10, y 2 starts at byte 2 * 2160 + 10 * 4 = 4360.
            const auto* pixels = static_cast<const Uint8*>(frame_->pixels) + r.y * frame_->pitch +
                                 r.x * static_cast<int>(sizeof(Uint32));
            SDL_UpdateTexture(texture_.get(), &r, pixels, frame_->pitch);
        }
        // The whole texture is copied although only parts were uploaded, because a renderer's back
        // buffer is not guaranteed to keep its contents after a present.
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer_.get());
        return;
    }
    if (!windowSurface_ || drawn.empty()) return;
    std::vector<SDL_Rect> rects = drawn.rects();
    // A frame of our own exists only when the window's format was not accepted. Each rectangle is
    // taken by value because SDL_BlitSurface writes the clipped result into its destination
    // rectangle, and `rects` is still needed for the update below.
    if (frame_)
        for (SDL_Rect r : rects)
            SDL_BlitSurface(frame_.get(), &r, windowSurface_, &r);
    SDL_UpdateWindowSurfaceRects(window_.get(), rects.data(), static_cast<int>(rects.size()));
}

void SdlWindow::Raise() {
    if (!window_) return;
    if (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_.get());
    SDL_RaiseWindow(window_.get());
}

bool SdlWindow::SaveScreenshot(const std::filesystem::path& file, std::string* error) const {
    sdl::SurfacePtr shot;
    // On the rasteriser's paths the latest drawing is in frame_ if there is one, otherwise in the
    // window's own pixels. The GPU path replaces this with a copy read back from the renderer.
    SDL_Surface* source = frame_ ? frame_.get() : windowSurface_;
    if (path_ == Path::Gpu) {
        const Vec2 size = DrawableSize();
        shot = sdl::MakeArgbSurface(static_cast<int>(size.x), static_cast<int>(size.y));
        if (!shot || SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                          shot->pixels, shot->pitch) != 0) {
            *error = std::string("cannot read the window's pixels: ") + SDL_GetError();
            return false;
        }
        source = shot.get();
    } else if (source) {
        // The window's pixels may have no alpha byte (XRGB): save an opaque copy.
        shot.reset(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGB24, 0));
        source = shot.get();
    }
    // Null when there was no surface to begin with or when the conversion to RGB24 failed.
    if (!source) {
        *error = std::string("cannot read the window's pixels: ") + SDL_GetError();
        return false;
    }
    if (IMG_SavePNG(source, file.string().c_str()) != 0) {
        *error = "cannot write " + file.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace qv
