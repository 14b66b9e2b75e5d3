// The desktop window, its renderer and the event pump.
#include "platform/desktop/SdlWindow.h"

#include <SDL2/SDL_image.h>

#include "platform/Log.h"

namespace qv {

SdlWindow::~SdlWindow() {
    renderer_.reset();
    window_.reset();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(const Options& options, std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // the first finger arrives as the mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot start SDL video (is there a display?): ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    // SDL falls back to an invisible driver when it cannot reach the display; a window nobody
    // can see is no game, unless that driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    const std::string name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !(wanted && name == wanted)) {
        *error = "cannot reach the display (SDL found only its \"" + name +
                 "\" video driver); the game needs a desktop session";
        return false;
    }
    window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        *error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), 180, 320);
    const Uint32 vsyncFlag = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | vsyncFlag));
    if (!renderer_) {
        Log(std::string("no GPU renderer (") + SDL_GetError() + "); drawing in software");
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer_) {
        *error = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
        rendererName_ = info.name ? info.name : "";
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    return true;
}

Vec2 SdlWindow::DrawableSize() const {
    int w = 0;
    int h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlWindow::RefreshSizes(Input& input) {
    int ww = 0;
    int wh = 0;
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
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            RefreshSizes(input);
        if (events_.Handle(e, input) == SdlInput::Result::Quit) open = false;
    }
    return open;
}

void SdlWindow::Present() {
    if (renderer_) SDL_RenderPresent(renderer_.get());
}

bool SdlWindow::SaveScreenshot(const std::filesystem::path& file, std::string* error) const {
    const Vec2 size = DrawableSize();
    sdl::SurfacePtr shot = sdl::MakeArgbSurface(static_cast<int>(size.x), static_cast<int>(size.y));
    if (!renderer_ || !shot ||
        SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                             shot->pitch) != 0) {
        *error = std::string("cannot read the window's pixels: ") + SDL_GetError();
        return false;
    }
    if (IMG_SavePNG(shot.get(), file.string().c_str()) != 0) {
        *error = "cannot write " + file.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace qv
