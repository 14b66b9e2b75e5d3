// GameDriver: the whole game (Application with the embedded server, headless, on a virtual clock)
// for the puzzle-screen tests, the screenshots and the frame benchmark. It opens levels the way
// the library's level buttons do and plays words with the pointer the way a finger would, and
// draws frames offscreen on request.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Application.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "platform/desktop/SdlFonts.h"
#include "platform/headless/HeadlessServices.h"

class GridManager;

namespace qvtest {

class GameDriver {
  public:
    // Starts a fresh installation with `theme` ("Theme1" or "Theme2") stored as the choice.
    explicit GameDriver(std::string_view theme = "Theme1", int width = 540, int height = 960);
    ~GameDriver();

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    Application& app() { return *app_; }
    qv::Engine& engine() { return app_->engine(); }
    qv::OffscreenRenderer& offscreen() { return *offscreen_; }

    void Frames(int n);
    // Runs frames until no request or scene load is in flight (10 s of real time at most).
    void Idle();
    // Runs frames until `done` holds (at most 10 s); true if it did.
    bool IdleUntil(const std::function<bool()>& done);

    // Signs in as a new guest with the embedded server, as the login screen's guest button does,
    // so that rewards are paid and the balance is the server's. False when the server refused.
    bool SignInAsGuest();

    // The library's hand-over to the board: topic position, 0-based level, normal mode.
    bool OpenLevel(int position, int index);
    // The first level index of a topic whose grid is `size` x `size`, -1 if none.
    static int LevelOfSize(int position, int size);

    // Presses on slot `slots[0]`, drags over the others (a few frames each) and, when `lift`,
    // releases on the last one.
    void DragSlots(const std::vector<int>& slots, bool lift = true);
    // The pan slots that spell the selected word's answer, in order; empty if none can.
    std::vector<int> AnswerSlots() const;
    // Draws the selected word's answer; false if there is none.
    bool PlaySelectedWord();
    // Plays every word until the level-clear popup shows (at most `words` words).
    bool SolveLevel(int words = 40);

    // Renders the current tree offscreen; with `file` also writes it as a PNG.
    bool Render(const std::string& file = {});

    GridManager* grid() const;

  private:
    qv::Vec2 SlotScreen(int slot) const;

    std::string error_;
    qv::RecordingAudio audio_;
    qv::RecordingShell shell_;
    std::unique_ptr<qv::sdl::SdlFonts> measurer_;
    std::unique_ptr<qv::OffscreenRenderer> offscreen_;
    std::unique_ptr<Application> app_;
};

}  // namespace qvtest
