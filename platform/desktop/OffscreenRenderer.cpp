// Rendering without a window: our software rasteriser on a memory surface, saved as PNG.
#include "platform/desktop/OffscreenRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/PlatformExtras.h"
#include "platform/desktop/SdlFonts.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/desktop/SdlSurfaceTarget.h"

namespace qv {

// Draws scenes into an SDL surface in memory and saves them as PNG. The constructor builds fonts,
// surface, target and renderer in that order, as the later ones use the earlier, and stops at the
// first failure with error_ set and renderer_ null. Render and SavePng then return false.
// RenderToPng keeps one such renderer between calls and runs the whole path for an engine: pick
// the size, set the picture store, render, save.
OffscreenRenderer::OffscreenRenderer(const std::filesystem::path& contentDir, int width, int height)
    : contentDir_(contentDir) {
    fonts_ = std::make_unique<sdl::SdlFonts>(sdl::FontDirFor(contentDir));
    if (!fonts_->ok()) {
        error_ = fonts_->error();
        return;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        error_ = std::string("cannot make a ") + std::to_string(width) + "x" +
                 std::to_string(height) + " picture: " + SDL_GetError();
        return;
    }
    target_ = std::make_unique<sdl::SdlSurfaceTarget>(surface_);
    renderer_ = std::make_unique<sdl::SdlRenderer>(*target_, *fonts_, contentDir / "pictures");
}

OffscreenRenderer::~OffscreenRenderer() {
    renderer_.reset();  // its images belong to the target below
    target_.reset();
    // The surface is a raw SDL pointer, freed by hand once the target that draws into it is gone.
    if (surface_) SDL_FreeSurface(surface_);
    fonts_.reset();
}

bool OffscreenRenderer::Render(const Node& sceneRoot, const Node& persistentRoot) {
    return renderer_ && renderer_->Render(sceneRoot, persistentRoot);
}

bool OffscreenRenderer::SavePng(const std::filesystem::path& file, std::string* error) const {
    if (!ok()) {
        if (error) *error = error_;
        return false;
    }
    if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
        if (error) *error = "cannot write " + file.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

unsigned OffscreenRenderer::PixelAt(int x, int y) const {
    // Outside the picture, or without a surface, the answer is 0, the same as a fully transparent
    // black pixel.
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    // The pitch counts bytes and may include padding, so the row is found in bytes and the pixel
    // in 32-bit steps: with a pitch of 2160, pixel (3, 2) starts at byte 4332.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const Uint32*>(row)[x];
}

namespace {

// The picture size of screenshots: QUORVELLE_SCREENSHOT_SIZE ("1080x1920", the full canvas) when
// it is set and sensible, else half the canvas.
std::pair<int, int> ScreenshotSize() {
    int w = 0, h = 0;
    const char* asked = std::getenv("QUORVELLE_SCREENSHOT_SIZE");
    // Both numbers must be read and in range: "1080x1920" is taken, while "80x1920" is too narrow
    // and falls back to 540 x 960.
    if (asked && std::sscanf(asked, "%dx%d", &w, &h) == 2 && w >= 90 && h >= 160 && w <= 4320 &&
        h <= 7680)
        return {w, h};
    return {OffscreenRenderer::kScreenshotWidth, OffscreenRenderer::kScreenshotHeight};
}

}  // namespace

bool RenderToPng(Engine& engine, const std::filesystem::path& file, std::string* error) {
    static std::unique_ptr<OffscreenRenderer> offscreen;
    // Rebuilt only for another content directory, so a changed size variable has no effect until
    // then. A renderer that failed to build is kept too and reports the same error again.
    if (!offscreen || offscreen->contentDir() != engine.contentDir()) {
        const auto [w, h] = ScreenshotSize();
        offscreen = std::make_unique<OffscreenRenderer>(engine.contentDir(), w, h);
    }
    if (!offscreen->ok()) {
        if (error) *error = offscreen->error();
        return false;
    }
    const PlatformExtras* extras = engine.extras();
    // Set on each call, because the kept renderer could otherwise hold the store of an earlier
    // engine.
    offscreen->renderer().sprites().SetPictureStore(extras ? extras->pictures : nullptr);
    offscreen->Render(engine.sceneRoot(), engine.persistentRoot());
    return offscreen->SavePng(file, error);
}

}  // namespace qv
