// SdlWindow: the game's desktop window, portrait 540 x 960 by default, resizable and high-DPI
// aware, with an SDL renderer (GPU with vsync when there is one, else SDL's software renderer)
// that draws at the full drawable size. Pumps SDL's events into the game's input once per frame.
//
// Owns the window and its renderer; SDL's video subsystem is started by Open and stopped by the
// destructor. Main thread only.
#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <string>

#include "platform/Input.h"
#include "platform/desktop/SdlHandles.h"
#include "platform/desktop/SdlInput.h"

namespace qv {

class SdlWindow {
  public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Quorvelle";
        bool vsync = true;
    };

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Starts SDL video and opens the window; false with a reason (no display, no renderer).
    bool Open(const Options& options, std::string* error);

    // Hands every pending event to `input` and keeps its screen size current. False once the
    // window was closed.
    bool PumpEvents(Input& input);
    void Present();
    // Writes the frame drawn so far (before Present) as a PNG.
    bool SaveScreenshot(const std::filesystem::path& file, std::string* error) const;

    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    Uint32 windowId() const { return window_ ? SDL_GetWindowID(window_.get()) : 0; }
    bool vsync() const { return vsync_; }
    const std::string& rendererName() const { return rendererName_; }
    // Drawable pixels, and the window coordinates of a drawable pixel (synthetic events).
    Vec2 DrawableSize() const;
    Vec2 PixelsToWindow(Vec2 pixels) const { return events_.PixelsToWindow(pixels); }

  private:
    void RefreshSizes(Input& input);

    bool videoStarted_ = false;
    sdl::WindowPtr window_;
    sdl::RendererPtr renderer_;
    SdlInput events_;
    bool vsync_ = false;
    std::string rendererName_;
};

}  // namespace qv
