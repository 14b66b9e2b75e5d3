// quorvelle: the desktop game. An SDL2 window in portrait; the mouse is the finger, Escape or the
// mouse's back button the device back key, ctrl + wheel the pinch zoom. Without a display it says
// so and exits non-zero. QUORVELLE_AUTOPLAY=<script> plays a script of synthetic events in the
// window (see DesktopAutoplay.h), for the windowed test.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "app/AppOptions.h"
#include "app/Application.h"
#include "app/desktop/DesktopAutoplay.h"
#include "platform/Log.h"
#include "platform/desktop/FfmpegVideoPlayer.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/SdlClipboardShare.h"
#include "platform/desktop/SdlFonts.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/desktop/SdlRendererTarget.h"
#include "platform/desktop/SdlVideoSound.h"
#include "platform/desktop/SdlWindow.h"

namespace {

constexpr int kDefaultFrameRate = 60;

// Shuts SDL down after everything that used it is gone (declared first in main).
struct SdlShutdown {
    ~SdlShutdown() { SDL_Quit(); }
};
constexpr double kLongestFrame = 0.1;  // a stall (a dragged window, a debugger) is one slow frame

bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    if (auto error = ParseAppOptions(argc, argv, /*sim=*/false, options)) {
        std::cerr << "quorvelle: " << *error << "\n" << AppUsage(false);
        return 2;
    }
    if (options.help) {
        std::cout << AppUsage(false);
        return 0;
    }
    qv::SetVerbose(options.verbose);  // before the audio device opens and talks
    if (!HaveDisplay()) {
        std::cerr << "quorvelle: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                     "the game needs a desktop session. For a headless run use quorvelle-sim.\n";
        return 3;
    }

    SdlShutdown sdlShutdown;
    DesktopAutoplay autoplay;
    bool autoplaying = false;
    if (const char* script = std::getenv("QUORVELLE_AUTOPLAY"); script && *script) {
        std::string error;
        if (!autoplay.Load(script, &error)) {
            std::cerr << "quorvelle: " << error << "\n";
            return 2;
        }
        autoplaying = true;
    }

    std::string error;
    qv::SdlWindow window;
    if (!window.Open({}, &error)) {
        std::cerr << "quorvelle: " << error << "\n";
        return 3;
    }
    const std::filesystem::path content =
        options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
    qv::sdl::SdlFonts fonts(qv::sdl::FontDirFor(content));
    if (!fonts.ok()) {
        std::cerr << "quorvelle: " << fonts.error() << "\n";
        return 1;
    }
    qv::sdl::SdlRendererTarget target(window.renderer());
    qv::sdl::SdlRenderer renderer(target, fonts, content / "pictures");
    qv::SdlAudio audio(content / "sounds");
    qv::SdlVideoSound videoSound;  // on the mixer SdlAudio opened
    qv::FfmpegVideoPlayerFactory video(&videoSound);

    // Declared last so that it goes first: the game's objects release before what they use.
    qv::sdl::SdlClipboardShare share;
    Application app(options,
                    {&audio, &fonts, &renderer, nullptr, /*headless=*/false, &share, &video});
    if (!app.Start(&error)) {
        std::cerr << "quorvelle: " << error << "\n";
        return 1;
    }
    renderer.sprites().SetPictureStore(&app.pictures());

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now() - std::chrono::milliseconds(16);
    int status = 0;
    for (;;) {
        const auto frameStart = Clock::now();
        const double dt = std::clamp(std::chrono::duration<double>(frameStart - last).count(), 0.0,
                                     kLongestFrame);
        last = frameStart;
        if (autoplaying) {
            const DesktopAutoplay::State state = autoplay.Step(app.engine(), window, dt);
            if (state == DesktopAutoplay::State::Failed) {
                std::cerr << "quorvelle: " << autoplay.failure() << "\n";
                status = 1;
                break;
            }
            if (state == DesktopAutoplay::State::Done) autoplaying = false;
        }
        if (!window.PumpEvents(app.engine().input())) break;
        app.Frame(dt);
        if (auto shot = autoplay.TakeScreenshotRequest()) {
            if (!window.SaveScreenshot(*shot, &error)) std::cerr << "quorvelle: " << error << "\n";
        }
        window.Present();
        if (app.quitRequested()) break;

        // Pace the loop to the game's frame rate; with vsync the present has already waited.
        int fps = app.engine().time().targetFrameRate();
        if (fps <= 0) fps = kDefaultFrameRate;
        const double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
        const double budget = 1.0 / fps;
        if (spent + 0.001 < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    std::cerr << "quorvelle: closed\n";
    return status;
}
