// SdlWindow: the game's desktop window, portrait 540 x 960 by default, resizable and high-DPI
// aware, and where its frames are drawn: on a GPU through an SDL renderer (with vsync), or, on a
// machine without one, by our own rasteriser straight into the window's pixels, of which only the
// changed areas are sent to the screen (where the video driver has no window pixels, as
// Wayland's, the rasteriser's frame is shown as one texture instead). A GPU renderer that is
// itself software (Mesa's llvmpipe, as under Xvfb) counts as none: our rasteriser draws a changed
// area in a fraction of its time. QUORVELLE_RENDERER=gpu|software overrides the choice. Pumps
// SDL's events into the game's input.
//
// Owns the window, its renderer or pixels and the draw target on them; SDL's video subsystem is
// started by Open and stopped by the destructor. Main thread only.
#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/Input.h"
#include "platform/desktop/SdlDirtyRegion.h"
#include "platform/desktop/SdlDrawTarget.h"
#include "platform/desktop/SdlHandles.h"
#include "platform/desktop/SdlInput.h"

namespace qv {

namespace sdl {
class SdlSurfaceTarget;
struct GpuProbe;
}  // namespace sdl

class SdlWindow {
  public:
    enum class Backend { Auto, Gpu, Software };
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Quorvelle";
        bool vsync = true;
        Backend backend = BackendFromEnvironment();
        // Auto: whether the machine has a real GPU (see SdlGpuProbe); empty asks here and now.
        std::function<bool()> hasGpu;
    };
    // QUORVELLE_RENDERER: "gpu", "software", or anything else for the automatic choice.
    static Backend BackendFromEnvironment();
    // The probe's answer, logged when it is no; a driver slower than kProbeSeconds to answer is
    // not worth waiting for.
    static constexpr double kProbeSeconds = 5;
    static bool HasGpu(const sdl::GpuProbe& probe);

    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts SDL video and opens the window; false with a reason (no display, no renderer).
    bool Open(const Options& options, std::string* error);

    // Hands every pending event to `input` and keeps its screen size current. False once the
    // window was closed.
    bool PumpEvents(Input& input);
    // True once after the window lost what was shown in it (uncovered, resized): draw it whole.
    bool TakeRedrawRequest();
    // Minimised: nothing drawn can be seen.
    bool minimised() const { return events_.minimised(); }

    // Where frames are drawn; valid from Open until destruction.
    sdl::DrawTarget& target() { return *target_; }
    // Shows the frame: with our rasteriser, only the areas in `drawn` are sent to the screen.
    void Present(const sdl::DirtyRegion& drawn);
    // Brings the window to the front (restored if minimised), as a clicked notification does.
    void Raise();
    // Writes the frame drawn so far (before Present) as a PNG.
    bool SaveScreenshot(const std::filesystem::path& file, std::string* error) const;

    SDL_Window* window() const { return window_.get(); }
    Uint32 windowId() const { return window_ ? SDL_GetWindowID(window_.get()) : 0; }
    bool software() const { return path_ != Path::Gpu; }
    bool vsync() const { return vsync_; }
    // "opengl", "opengles2" ... or "rasteriser" (ours), with the GL renderer's name when known.
    const std::string& rendererName() const { return rendererName_; }
    // The display's refresh rate in frames per second, 0 when it does not say.
    int RefreshRate() const;
    // Drawable pixels, and the window coordinates of a drawable pixel (synthetic events).
    Vec2 DrawableSize() const;
    Vec2 PixelsToWindow(Vec2 pixels) const { return events_.PixelsToWindow(pixels); }

  private:
    bool MakeWindow(const Options& options, std::string* error);
    bool OpenGpu(const Options& options);
    bool OpenSoftware(std::string* error);
    bool RefreshSurface();  // (re)takes the window's pixels, or makes our frame, after a resize
    bool RefreshTexture();
    void RefreshSizes(Input& input);

    enum class Path {
        Gpu,           // the tree drawn by the SDL renderer
        WindowPixels,  // our rasteriser drawing into the window's pixels
        Texture,       // our rasteriser's frame shown as one texture of an SDL renderer
    };
    bool videoStarted_ = false;
    Path path_ = Path::Gpu;
    sdl::WindowPtr window_;
    sdl::RendererPtr renderer_;             // Gpu and Texture
    SDL_Surface* windowSurface_ = nullptr;  // WindowPixels: owned by SDL
    sdl::SurfacePtr frame_;    // Texture; WindowPixels when the window's pixel format is not ours
    sdl::TexturePtr texture_;  // Texture
    std::unique_ptr<sdl::DrawTarget> target_;
    sdl::SdlSurfaceTarget* surfaceTarget_ = nullptr;  // target_, on our rasteriser's paths
    SdlInput events_;
    bool vsync_ = false;
    bool redraw_ = true;
    bool surfaceStale_ = false;
    std::string rendererName_;
};

}  // namespace qv
