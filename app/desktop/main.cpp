// quorvelle: the desktop game. An SDL2 window in portrait; the mouse is the finger, Escape or the
// mouse's back button the device back key, ctrl + wheel the pinch zoom. Without a display it says
// so and exits non-zero. QUORVELLE_AUTOPLAY=<script> plays a script of synthetic events in the
// window (see DesktopAutoplay.h), for the windowed test.
//
// The loop draws a frame only when something on screen may change: while an animation runs, at
// the display's rate; otherwise it sleeps until the next input, window event, network answer or
// the moment the game asked for (a timer, a routine's wait, the clock's next second).
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/AppOptions.h"
#include "app/Application.h"
#include "app/desktop/DesktopAutoplay.h"
#include "app/desktop/ShowReminder.h"
#include "platform/FramePacer.h"
#include "platform/Log.h"
#include "platform/desktop/FfmpegVideoPlayer.h"
#include "platform/desktop/FreedesktopNotifications.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/SdlClipboardShare.h"
#include "platform/desktop/SdlFonts.h"
#include "platform/desktop/SdlGpuProbe.h"
#include "platform/desktop/SdlIdleWait.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/desktop/SdlVideoSound.h"
#include "platform/desktop/SdlWindow.h"

namespace {

constexpr int kDefaultFrameRate = 60;

// Shuts SDL down after everything that used it is gone (declared first in main).
struct SdlShutdown {
    ~SdlShutdown() { SDL_Quit(); }
};

// Animations run at the display's rate; the game's target rate stands in when the display does
// not say.
int FrameRate(const qv::SdlWindow& window, qv::Engine& engine) {
    if (const int display = window.RefreshRate(); display > 0) return display;
    const int target = engine.time().targetFrameRate();
    return target > 0 ? target : kDefaultFrameRate;
}

bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    if (qv::sdl::AnswerGpuProbeIfAsked()) return 0;  // this run only tells the game its GPU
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
    if (options.reminder > 0)         // a reminder timer fired while the game is closed
        return ShowReminder(options.dataDir.empty() ? DefaultDataDir() : options.dataDir,
                            options.reminder);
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

    // Whether to draw on the GPU is asked of a child process while the game starts up.
    qv::SdlWindow::Options windowOptions;
    std::optional<qv::sdl::GpuProbeChild> gpuProbe;
    if (windowOptions.backend == qv::SdlWindow::Backend::Auto) {
        gpuProbe.emplace();
        windowOptions.hasGpu = [&gpuProbe] {
            return qv::SdlWindow::HasGpu(gpuProbe->Wait(qv::SdlWindow::kProbeSeconds));
        };
    }
    std::string error;
    qv::SdlWindow window;  // opened once the game has started: it outlives the game's objects
    const std::filesystem::path content =
        options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
    qv::sdl::SdlFonts fonts(qv::sdl::FontDirFor(content));
    if (!fonts.ok()) {
        std::cerr << "quorvelle: " << fonts.error() << "\n";
        return 1;
    }
    qv::SdlAudio audio(content / "sounds");
    qv::SdlVideoSound videoSound;  // on the mixer SdlAudio opened
    qv::FfmpegVideoPlayerFactory video(&videoSound);
    // Desktop notifications; a click on one brings the window forward.
    qv::FreedesktopNotifications tray;
    tray.SetActivated([&window] { window.Raise(); });
    qv::sdl::SdlClipboardShare share;  // used from the first frame on, after the window opened
    Application app(options,
                    {&audio, &fonts, nullptr, nullptr, /*headless=*/false, &share, &video, &tray});
    if (!app.Start(&error)) {
        std::cerr << "quorvelle: " << error << "\n";
        return 1;
    }
    if (!window.Open(windowOptions, &error)) {
        std::cerr << "quorvelle: " << error << "\n";
        return 3;
    }
    qv::sdl::SdlRenderer renderer(window.target(), fonts, content / "pictures");
    renderer.sprites().SetPictureStore(&app.pictures());
    app.engine().SetRenderer(&renderer);
    // The renderer goes first (its pictures belong to the window); the engine must not keep it.
    struct DetachRenderer {
        qv::Engine& engine;
        ~DetachRenderer() { engine.SetRenderer(nullptr); }
    } detachRenderer{app.engine()};

    qv::SdlIdleWait idle(app.engine().http());
    qv::FramePacer pacer(FrameRate(window, app.engine()));
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto now = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    qv::Input& input = app.engine().input();
    int status = 0;
    for (bool open = true; open;) {
        // Sleep until the next frame is due, or something arrives that may change the screen.
        while (!pacer.Due(now())) {
            const bool arrived = idle.Sleep(pacer.SleepFrom(now()));
            if (!window.PumpEvents(input)) open = false;
            if (arrived) pacer.Arrived(now());
        }
        if (!open) break;
        const double dt = pacer.BeginFrame(now());
        if (autoplaying) {
            const DesktopAutoplay::State state = autoplay.Step(app.engine(), window, dt);
            if (state == DesktopAutoplay::State::Failed) {
                std::cerr << "quorvelle: " << autoplay.failure() << "\n";
                status = 1;
                break;
            }
            if (state == DesktopAutoplay::State::Done) autoplaying = false;
        }
        if (!window.PumpEvents(input)) break;
        if (window.TakeRedrawRequest() || autoplay.screenshotPending()) renderer.RedrawAll();
        renderer.SetHidden(window.minimised());
        app.Frame(dt);
        if (auto shot = autoplay.TakeScreenshotRequest()) {
            if (!window.SaveScreenshot(*shot, &error)) std::cerr << "quorvelle: " << error << "\n";
        }
        if (app.engine().lastFrameDrew()) window.Present(renderer.dirty());
        if (app.quitRequested()) break;
        double wait = app.SecondsUntilNextFrame();
        if (autoplaying) wait = std::min(wait, autoplay.SecondsUntilNextStep());
        pacer.EndFrame(now(), wait);
    }
    std::cerr << "quorvelle: closed\n";
    return status;
}
