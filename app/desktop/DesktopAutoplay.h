// DesktopAutoplay: plays a short script in the real window by posting synthetic SDL mouse and key
// events, one step per frame, so the whole desktop path (SDL events, input, the game, the
// renderer) runs as it does for a player. Used by the windowed test under Xvfb; started when
// QUORVELLE_AUTOPLAY names a script file.
//
// Commands, one per line (a line starting with '#' is a comment):
//   wait S                 let S seconds of frames pass
//   scene NAME|INDEX       load a scene directly
//   set-pref KEY int|float|string VALUE
//   wait-for NAME          until the node NAME ("A/B": B below A) is active (10 s at most)
//   expect-text NAME TEXT  until NAME's text reads TEXT (10 s at most)
//   click NAME             press and release the mouse on NAME's centre
//   drag NAME NAME ...     press on the first node, move through the others, release on the last
//   open-level TOPIC INDEX the library's hand-over to the board (library position, 0-based level)
//   draw-answer            drag across the pan slots that spell the selected word's answer
//   expect-solved          until the cells of the word draw-answer drew show it (10 s at most)
//   back                   press Escape
//   focus off|on           the window loses / regains the input focus
//   screenshot FILE        write the next presented frame of the window as a PNG
//   expect-differ A B NAME the screenshots A and B differ inside NAME's area
//   expect-video-sound     until a video's sound has reached the mixer (10 s at most)
//   quit                   close the window
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace qv {
class Engine;
class Node;
class SdlWindow;
}  // namespace qv

class DesktopAutoplay {
  public:
    enum class State { Running, Done, Failed };

    bool Load(const std::filesystem::path& script, std::string* error);

    // Called once per frame before the window's events are pumped.
    State Step(qv::Engine& engine, qv::SdlWindow& window, double dt);
    // How soon the script needs its next step: at once while it posts events or starts the next
    // command, when a wait is over, and every kPollSeconds while it waits for the game. The
    // frames in between come only as the game asks for them, as when a player plays.
    double SecondsUntilNextStep() const;
    static constexpr double kPollSeconds = 0.05;
    // A screenshot will be taken after this frame (the frame is then drawn whole).
    bool screenshotPending() const { return screenshot_.has_value(); }
    const std::string& failure() const { return failure_; }
    // A screenshot asked for by the script, taken once (after this frame is drawn).
    std::optional<std::filesystem::path> TakeScreenshotRequest();

  private:
    struct Event {
        enum Kind { Down, Move, Up } kind;
        qv::Vec2 window;
    };
    State Fail(const std::string& why);
    bool StartCommand(qv::Engine& engine, qv::SdlWindow& window,
                      const std::vector<std::string>& words);
    qv::Node* FindActive(qv::Engine& engine, const std::string& name) const;
    bool QueueDrag(qv::Engine& engine, qv::SdlWindow& window, const std::vector<qv::Node*>& nodes);
    void Post(const Event& e, qv::SdlWindow& window);
    bool DrawnWordSolved(qv::Engine& engine) const;

    std::vector<std::string> lines_;
    size_t next_ = 0;
    std::vector<Event> events_;  // synthetic events still to post, one per frame
    double waitLeft_ = 0;
    double timeout_ = 0;
    std::vector<std::string> waitingFor_;  // a wait-for, expect-text or expect-solved in progress
    std::vector<std::string> drawnWord_;   // cell names of the word draw-answer drew
    std::optional<std::filesystem::path> screenshot_;
    std::string failure_;
    int lineNumber_ = 0;
};
