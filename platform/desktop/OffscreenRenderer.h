// OffscreenRenderer: the desktop renderer drawing into a memory surface with our own software
// rasteriser (SdlSurfaceTarget), with no window and no display. Used for screenshots
// (`quorvelle-sim --screenshot`, the `screenshot` command), the renderer's tests and the frame
// benchmark.
//
// Owns its surface, its draw target and the fonts and caches the drawing needs.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Engine.h"

struct SDL_Surface;

namespace qv {
namespace sdl {
class SdlFonts;
class SdlRenderer;
class SdlSurfaceTarget;
}  // namespace sdl

class OffscreenRenderer final : public Renderer {
  public:
    static constexpr int kScreenshotWidth = 540;  // half the canvas: small pictures, same layout
    static constexpr int kScreenshotHeight = 960;

    // A `width` x `height` picture; fonts from <contentDir>/fonts, pictures from
    // <contentDir>/pictures. ok() is false (with error()) when the fonts or SDL fail.
    OffscreenRenderer(const std::filesystem::path& contentDir, int width = kScreenshotWidth,
                      int height = kScreenshotHeight);
    ~OffscreenRenderer() override;
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    bool Render(const Node& sceneRoot, const Node& persistentRoot) override;
    // Writes what was last rendered as a PNG; false with a reason when it cannot.
    bool SavePng(const std::filesystem::path& file, std::string* error) const;

    // 0xAARRGGBB of one pixel of the last frame (tests).
    unsigned PixelAt(int x, int y) const;
    SDL_Surface* surface() const { return surface_; }
    sdl::SdlRenderer& renderer() { return *renderer_; }
    const sdl::SdlFonts& fonts() const { return *fonts_; }
    const std::filesystem::path& contentDir() const { return contentDir_; }

  private:
    std::filesystem::path contentDir_;
    std::string error_;
    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<sdl::SdlSurfaceTarget> target_;
    std::unique_ptr<sdl::SdlFonts> fonts_;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
};

// Renders the engine's current scene and persistent tree offscreen and writes a 540 x 960 PNG
// (another size with QUORVELLE_SCREENSHOT_SIZE=WxH, e.g. 1080x1920).
// The offscreen renderer is made on the first call and kept for the next ones.
bool RenderToPng(Engine& engine, const std::filesystem::path& file, std::string* error);

}  // namespace qv
