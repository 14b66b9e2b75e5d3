// A headless engine for unit tests: in-memory preferences, recording fakes, a virtual clock, and
// helpers to build a scene, step frames and drive the pointer.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/MemoryPreferences.h"
#include "ui/CommonScreens.h"

namespace qvtest {

class TestEngine {
  public:
    // `http` may be null for tests that make no request; it and `extras` (the SDK stand-ins, may
    // be null) must outlive the engine.
    // `dataDir` is the engine's data folder (by default a fresh one, removed with the engine).
    explicit TestEngine(qv::HttpClient* http = nullptr, std::uint64_t seed = 1,
                        qv::PlatformExtras* extras = nullptr, std::filesystem::path dataDir = {});
    ~TestEngine();

    qv::Engine& engine() { return *engine_; }
    qv::MemoryPreferences prefs;
    qv::RecordingAudio audio;
    qv::RecordingShell shell;
    qv::FixedDevice device{"test-device-0001"};
    qv::RecordingAnalytics analytics;
    qv::EstimatedTextMeasurer text;

    // Registers `builder` as scene `name` (build index `index`, -1 for none) and loads it now.
    void Load(const std::string& name, qv::SceneBuilder builder, int index = -1);
    // A scene with only the common screens; `extra` adds more before the overlay is raised.
    void LoadCommonScene(std::function<void(qv::Node& root, CommonScreens&)> extra = {});
    CommonScreens common;  // of the scene LoadCommonScene built

    void Frame(double dt = 1.0 / 60.0) { engine_->RunFrame(dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Runs frames until `done` holds or `maxRealSeconds` pass; waits on the HTTP client between
    // frames. Returns whether `done` held.
    bool RunUntil(const std::function<bool()>& done, double maxRealSeconds = 10);

    // Presses the pointer at a canvas point for one frame and releases it the next.
    void TapAt(qv::Vec2 canvas);
    void Tap(const qv::Node& node) { TapAt(node.WorldPosition()); }
    void Back();

  private:
    std::unique_ptr<qv::Engine> engine_;
    qv::HttpClient* http_;
    std::filesystem::path dataDir_;
};

}  // namespace qvtest
