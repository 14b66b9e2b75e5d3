// ScenarioRunner: executes scenario commands against a running Application, one line at a time
// (`#` starts a comment). Each command advances the virtual clock as a player's action would; a
// command that fails writes a one-line reason to `err` and returns false.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Node.h"

class Application;

class ScenarioRunner {
  public:
    // Renders the current frame to a PNG; set when an offscreen renderer is available.
    using ScreenshotFn = std::function<bool(const std::filesystem::path&, std::string* error)>;

    ScenarioRunner(Application& app, std::ostream& out, std::ostream& err);

    bool Execute(std::string_view line);
    bool quitRequested() const { return quit_; }
    void SetScreenshot(ScreenshotFn fn) { screenshot_ = std::move(fn); }
    bool Screenshot(const std::filesystem::path& file);

    static constexpr double kFrame = 1.0 / 60.0;

  private:
    bool Fail(const std::string& reason);
    void Frames(int n);
    bool Idle(double maxRealSeconds);
    bool Await(std::string_view name, double maxRealSeconds);

    // Nodes named `name` (or matching the path "A/B": a node B below some node A), in the scene
    // and the persistent root; active in the hierarchy only when `activeOnly`.
    std::vector<qv::Node*> Resolve(std::string_view name, bool activeOnly) const;
    qv::Node* ResolveOne(std::string_view name, std::string* error) const;
    static std::string PathOf(const qv::Node& node);

    bool Tap(std::string_view name);
    bool Draw(const std::vector<std::string>& slots);
    bool Pointer(std::string_view action, float x, float y);
    bool AdNetwork(const std::vector<std::string>& settings);
    bool Push(const std::vector<std::string>& args);
    bool Notification(const std::vector<std::string>& args);

    Application& app_;
    std::ostream& out_;
    std::ostream& err_;
    ScreenshotFn screenshot_;
    bool quit_ = false;
};
