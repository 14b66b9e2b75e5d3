// Headless engine fixture for unit tests.
#include "tests/support/TestEngine.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>

#include "accounts/UserSession.h"
#include "session/GameManager.h"

namespace qvtest {

// Wires the fixture's own fakes into a real engine and steps it one frame at a time. Static state
// in GameManager and UserSession outlives an engine, so it is cleared before the new one is built.
// The helpers that load a scene or send input run at least one frame before they return, so a test
// can look at the result straight away.
TestEngine::TestEngine(qv::HttpClient* http, std::uint64_t seed, qv::PlatformExtras* extras,
                       std::filesystem::path dataDir)
    : http_(http) {
    GameManager::ResetForTesting();
    UserSession::ForgetPushTokenSent();
    qv::PlatformServices services;
    services.preferences = &prefs;
    services.http = http;
    services.audio = &audio;
    services.shell = &shell;
    services.device = &device;
    services.analytics = &analytics;
    services.text = &text;
    services.contentDir = QUORVELLE_CONTENT_DIR;
    services.seed = seed;
    services.extras = extras;
    // Without a data folder given, one of its own, removed with the engine (house adverts and
    // the picture cache are stored there).
    if (dataDir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvelle-test-XXXXXX").string();
        // mkdtemp replaces the X's in place. dataDir_ is set only for a folder made here, so the
        // destructor leaves a caller's folder alone.
        if (mkdtemp(pattern.data())) dataDir_ = pattern;
        dataDir = dataDir_;
    }
    services.dataDir = std::move(dataDir);
    engine_ = std::make_unique<qv::Engine>(services);
}

TestEngine::~TestEngine() {
    // The engine goes first, while its data folder and the fakes it points to still exist.
    engine_.reset();
    std::error_code ec;
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

void TestEngine::Load(const std::string& name, qv::SceneBuilder builder, int index) {
    engine_->scenes().Register(name, index, std::move(builder));
    engine_->scenes().LoadScene(name);
    Frame();
}

void TestEngine::LoadCommonScene(std::function<void(qv::Node&, CommonScreens&)> extra) {
    // `extra` is captured by copy because the builder is handed to the scene manager, which may
    // keep it beyond this call.
    Load("Test", [this, extra](qv::Node& root) {
        common = BuildCommonScreens(root);
        if (extra) extra(root, common);
        RaiseOverlay(common);
    });
}

// The limit is real time, not virtual, since requests may need real time to finish. `done` is
// tested before the deadline, so a condition that already holds returns true without running a
// frame.
bool TestEngine::RunUntil(const std::function<bool()>& done, double maxRealSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (http_ && http_->InFlight() > 0) http_->Wait(0.05);
        Frame();
    }
    return true;
}

void TestEngine::TapAt(qv::Vec2 canvas) {
    // Converted once, so press and release hit the same screen point even if the first frame moves
    // the layout.
    const qv::Vec2 screen = engine_->input().CanvasToScreen(canvas);
    engine_->input().PointerDown(screen);
    Frame();
    engine_->input().PointerUp(screen);
    Frame();
}

void TestEngine::Back() {
    engine_->input().BackKey();
    Frame();
}

}  // namespace qvtest
