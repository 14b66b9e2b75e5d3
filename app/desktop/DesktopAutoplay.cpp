// Scripted play in the real window through synthetic SDL events.
#include "app/desktop/DesktopAutoplay.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "crossword/GridManager.h"
#include "crossword/Pan.h"
#include "crossword/SingleCell.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/desktop/SdlHandles.h"
#include "platform/desktop/SdlVideoSound.h"
#include "platform/desktop/SdlWindow.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/PuzzleLibrary.h"
#include "session/Topics.h"

namespace {

// Counted down by each frame's `dt`, so the limit is in frame time.
constexpr double kWaitLimit = 10;  // seconds a wait-for or expect-text may take
constexpr int kFramesPerStep = 6;  // frames of movement between two nodes of a drag

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Joins with single spaces whatever the script had between the words, so `expect-text title Well
// done` is compared as "Well done".
std::string Rest(const std::vector<std::string>& words, size_t from) {
    std::string out;
    for (size_t i = from; i < words.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

// Works byte by byte. The cast keeps bytes above 127 from reaching toupper as negative values,
// which is undefined behaviour.
std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Nodes named `name`'s last segment, active in the hierarchy, below nodes named by the earlier
// segments in order.
void Collect(qv::Node& node, const std::vector<std::string>& segments,
             std::vector<qv::Node*>& out) {
    // Stopping here skips the whole subtree, so an active child of an inactive parent is not
    // found.
    if (!node.activeSelf()) return;
    if (node.name() == segments.back()) {
        // `want` counts the earlier segments still to be met while climbing towards the root.
        // Ancestors with other names are passed over, so "Panel/Title" finds a Title at any depth
        // below Panel, not just a direct child.
        size_t want = segments.size() - 1;
        for (const qv::Node* p = node.parent(); p && want > 0; p = p->parent())
            if (p->name() == segments[want - 1]) --want;
        if (want == 0) out.push_back(&node);
    }
    for (const auto& child : node.children())
        Collect(*child, segments, out);
}

// Pixels that differ between two screenshots inside the window-pixel box from `a` to `b`; -1
// with a reason when a file cannot be read or the two differ in size.
long DifferingPixels(const std::string& first, const std::string& second, qv::Vec2 a, qv::Vec2 b,
                     std::string* why) {
    qv::sdl::SurfacePtr one(IMG_Load(first.c_str())), two(IMG_Load(second.c_str()));
    if (!one || !two) {
        *why = "cannot read the screenshots: " + std::string(IMG_GetError());
        return -1;
    }
    // One common 32-bit format lets a pixel be compared as a single integer, whatever format each
    // file was stored in. Alpha is part of that comparison.
    qv::sdl::SurfacePtr p(SDL_ConvertSurfaceFormat(one.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    qv::sdl::SurfacePtr q(SDL_ConvertSurfaceFormat(two.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!p || !q || p->w != q->w || p->h != q->h) {
        *why = "the screenshots differ in size";
        return -1;
    }
    // The corners may come in either order. Clamping keeps the loops inside the picture, and a box
    // wholly outside it becomes empty and gives 0.
    const int x0 = std::clamp(static_cast<int>(std::min(a.x, b.x)), 0, p->w);
    const int x1 = std::clamp(static_cast<int>(std::max(a.x, b.x)), 0, p->w);
    const int y0 = std::clamp(static_cast<int>(std::min(a.y, b.y)), 0, p->h);
    const int y1 = std::clamp(static_cast<int>(std::max(a.y, b.y)), 0, p->h);
    long differing = 0;
    for (int y = y0; y < y1; ++y) {
        // `pitch` is the row length in bytes and may include padding, so the offset is added to a
        // byte pointer before the cast to pixels.
        const auto* rowP =
            reinterpret_cast<const Uint32*>(static_cast<Uint8*>(p->pixels) + y * p->pitch);
        const auto* rowQ =
            reinterpret_cast<const Uint32*>(static_cast<Uint8*>(q->pixels) + y * q->pitch);
        for (int x = x0; x < x1; ++x)
            if (rowP[x] != rowQ[x]) ++differing;
    }
    return differing;
}

}  // namespace

// Blank lines and remarks are stored too, so that an index in `lines_` plus one is the line number
// in the script.
bool DesktopAutoplay::Load(const std::filesystem::path& script, std::string* error) {
    std::ifstream in(script);
    if (!in) {
        *error = "cannot read the autoplay script " + script.string();
        return false;
    }
    for (std::string line; std::getline(in, line);)
        lines_.push_back(line);
    return true;
}

// `lineNumber_` changes only when Step takes up a new line, so a wait that runs out many frames
// later still names the line that began it.
DesktopAutoplay::State DesktopAutoplay::Fail(const std::string& why) {
    failure_ = "autoplay line " + std::to_string(lineNumber_) + ": " + why;
    return State::Failed;
}

// Hands each request out once. The explicit reset is needed because a moved-from optional still
// counts as holding a value.
std::optional<std::filesystem::path> DesktopAutoplay::TakeScreenshotRequest() {
    auto shot = std::move(screenshot_);
    screenshot_.reset();
    return shot;
}

// Splits the name at '/' and returns the first match, or null for none or an empty name. The scene
// is collected before the persistent nodes, so on equal names the scene's node wins.
qv::Node* DesktopAutoplay::FindActive(qv::Engine& engine, const std::string& name) const {
    std::vector<std::string> segments;
    std::stringstream in(name);
    for (std::string part; std::getline(in, part, '/');)
        segments.push_back(part);
    if (segments.empty()) return nullptr;
    std::vector<qv::Node*> found;
    Collect(engine.sceneRoot(), segments, found);
    Collect(engine.persistentRoot(), segments, found);
    return found.empty() ? nullptr : found.front();
}

void DesktopAutoplay::Post(const Event& e, qv::SdlWindow& window) {
    SDL_Event ev{};
    // Adding a half before the cut to int rounds coordinates from zero up to the nearest unit:
    // 10.6 becomes 11.1, then 11.
    const int x = static_cast<int>(e.window.x + 0.5f);
    const int y = static_cast<int>(e.window.y + 0.5f);
    if (e.kind == Event::Move) {
        ev.type = SDL_MOUSEMOTION;
        ev.motion.windowID = window.windowId();
        // The held left button is part of the motion event, so a handler that reads the state sees
        // a drag and not a hover.
        ev.motion.state = SDL_BUTTON_LMASK;
        ev.motion.x = x;
        ev.motion.y = y;
    } else {
        ev.type = e.kind == Event::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.windowID = window.windowId();
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = e.kind == Event::Down ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = 1;
        ev.button.x = x;
        ev.button.y = y;
    }
    SDL_PushEvent(&ev);
}

// Turns the nodes' centres into window positions once, at the start, so a node that moves during
// the drag is not followed. Step posts one event a call: three nodes make 1 press, 2 x 6 moves, 1
// settling move and 1 release, 15 frames in all. A click is the same with one node: press, move,
// release on one spot.
bool DesktopAutoplay::QueueDrag(qv::Engine& engine, qv::SdlWindow& window,
                                const std::vector<qv::Node*>& nodes) {
    std::vector<qv::Vec2> points;
    for (const qv::Node* n : nodes) {
        const qv::Vec2 pixels = engine.input().CanvasToScreen(n->WorldPosition());
        points.push_back(window.PixelsToWindow(pixels));
    }
    if (points.empty()) return false;
    events_.push_back({Event::Down, points.front()});
    for (size_t i = 1; i < points.size(); ++i)
        for (int k = 1; k <= kFramesPerStep; ++k) {
            // `t` runs from 1/6 to 1, so the last move of each leg lands on the node itself and no
            // node is cut off at a corner.
            const float t = static_cast<float>(k) / kFramesPerStep;
            events_.push_back({Event::Move, points[i - 1] + (points[i] - points[i - 1]) * t});
        }
    events_.push_back({Event::Move, points.back()});  // a frame to settle on the last node
    events_.push_back({Event::Up, points.back()});
    return true;
}

// Starts one command and returns without waiting for its effect; what takes time is left in
// `events_`, `waitLeft_` or `waitingFor_` for Step to work through. On false the reason is in
// `failure_`. The word count is part of each match, so a known command with the wrong number of
// words ends as unknown.
bool DesktopAutoplay::StartCommand(qv::Engine& engine, qv::SdlWindow& window,
                                   const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    if (cmd == "wait" && w.size() == 2) {
        waitLeft_ = std::strtod(w[1].c_str(), nullptr);
        return true;
    }
    if (cmd == "scene" && w.size() == 2) {
        // A name made of digits alone is taken as a scene index: "3" loads index 3, while "Level3"
        // is loaded by name.
        const bool index = std::all_of(w[1].begin(), w[1].end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
        if (index)
            engine.scenes().LoadScene(std::stoi(w[1]));
        else
            engine.scenes().LoadScene(w[1]);
        waitLeft_ = 0.1;
        return true;
    }
    // Any type word other than int or float stores a string, which may hold spaces since the rest
    // of the line is joined. The numeric types read just the fourth word.
    if (cmd == "set-pref" && w.size() >= 4) {
        qv::Preferences& prefs = engine.preferences();
        if (w[2] == "int")
            prefs.SetInt(w[1], std::stoi(w[3]));
        else if (w[2] == "float")
            prefs.SetFloat(w[1], std::stof(w[3]));
        else
            prefs.SetString(w[1], Rest(w, 3));
        return true;
    }
    if ((cmd == "wait-for" && w.size() == 2) || (cmd == "expect-text" && w.size() >= 3) ||
        (cmd == "expect-solved" && w.size() == 1)) {
        // This only arms the wait. Step makes the first check on its next call and then one a call
        // until success or timeout.
        waitingFor_ = w;
        timeout_ = kWaitLimit;
        return true;
    }
    if ((cmd == "click" && w.size() == 2) || (cmd == "drag" && w.size() >= 2)) {
        std::vector<qv::Node*> nodes;
        // Every name is resolved before anything is queued, so a missing node fails the line
        // without leaving a button pressed halfway through a drag.
        for (size_t i = 1; i < w.size(); ++i) {
            qv::Node* n = FindActive(engine, w[i]);
            if (!n) {
                failure_ = "no active node " + w[i];
                return false;
            }
            nodes.push_back(n);
        }
        return QueueDrag(engine, window, nodes);
    }
    if (cmd == "open-level" && w.size() == 3) {
        // The library's hand-over, as a level button would make it.
        GameManager& gm = GameManager::Main();
        const int position = std::stoi(w[1]);
        gm.topicId = static_cast<TopicId>(position);
        gm.currentTopicIndex = position;
        gm.choosenMathsLevel = Topics::IsMaths(position);
        gm.player_chose_level = std::stoi(w[2]);
        gm.currentIndex = std::string(Topics::DisplayName(position));
        engine.preferences().SetInt(PrefKeys::difficulty.name, 0);
        // RestartLevel needs an instance, so a scene without a library gets one on a node of its
        // own.
        PuzzleLibrary* library = PuzzleLibrary::Instance();
        if (!library)
            library = &engine.sceneRoot().Add("~AutoplayLibrary").AddComponent<PuzzleLibrary>();
        if (!library->RestartLevel()) {
            failure_ = "the level cannot be opened";
            return false;
        }
        waitLeft_ = 0.5;
        return true;
    }
    if (cmd == "draw-answer" && w.size() == 1) {
        GridManager* grid = GridManager::Instance();
        Pan* pan = Pan::instance();
        if (!grid || !pan || grid->selectedWordCells.empty()) {
            failure_ = "no board with a selected word";
            return false;
        }
        // A slot serves one cell only, so a word with two As needs two slots showing A.
        std::vector<bool> used(pan->indexes.size(), false);
        std::vector<qv::Node*> slots;
        drawnWord_.clear();
        for (const SingleCell* cell : grid->selectedWordCells) {
            const std::string token = Upper(cell->defaultValue);
            size_t slot = 0;
            // A slot shows its letter through `indexes`: with indexes {2, 0, 1} and letters {A, B,
            // C}, slot 0 shows C, slot 1 A and slot 2 B. The drag needs the slot number, because
            // the nodes are named after it.
            while (slot < pan->indexes.size() &&
                   (used[slot] ||
                    Upper(pan->currentLetter[static_cast<size_t>(pan->indexes[slot])]) != token))
                ++slot;
            if (slot == pan->indexes.size()) {
                failure_ = "the pan has no free slot for " + token;
                return false;
            }
            used[slot] = true;
            // Names are kept, not pointers, so a later expect-solved looks the cells up afresh and
            // cannot hold one that has since been destroyed.
            drawnWord_.push_back(cell->node().name());
            qv::Node* node = FindActive(engine, "slot:" + std::to_string(slot));
            if (!node) {
                failure_ = "no active node slot:" + std::to_string(slot);
                return false;
            }
            slots.push_back(node);
        }
        return QueueDrag(engine, window, slots);
    }
    if (cmd == "back" && w.size() == 1) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.windowID = window.windowId();
        ev.key.state = SDL_PRESSED;
        ev.key.keysym.sym = SDLK_ESCAPE;
        ev.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        // SDL copies the event into its queue, so the same struct can be changed and pushed again
        // as the release.
        SDL_PushEvent(&ev);
        ev.type = SDL_KEYUP;
        ev.key.state = SDL_RELEASED;
        SDL_PushEvent(&ev);
        return true;
    }
    if (cmd == "focus" && w.size() == 2 && (w[1] == "off" || w[1] == "on")) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = window.windowId();
        ev.window.event = w[1] == "on" ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&ev);
        return true;
    }
    if (cmd == "screenshot" && w.size() == 2) {
        // Nothing is written here: the path waits until the caller fetches it with
        // TakeScreenshotRequest.
        screenshot_ = w[1];
        return true;
    }
    if (cmd == "expect-differ" && w.size() == 4) {
        qv::Node* area = FindActive(engine, w[3]);
        if (!area) {
            failure_ = "no active node " + w[3];
            return false;
        }
        // The box is where the node stands now, not where it stood when the pictures were taken.
        // Its corners go from canvas to screen pixels to window coordinates; should a conversion
        // flip an axis, DifferingPixels puts them back in order.
        const qv::Rect r = area->WorldRect();
        const qv::Vec2 half = r.size * 0.5f;
        const qv::Vec2 a = window.PixelsToWindow(engine.input().CanvasToScreen(r.center - half));
        const qv::Vec2 b = window.PixelsToWindow(engine.input().CanvasToScreen(r.center + half));
        std::string why;
        const long differing = DifferingPixels(w[1], w[2], a, b, &why);
        // A negative count means the comparison could not be made; zero means it was made and the
        // area did not change. Both fail the line, with different reasons.
        if (differing < 0) {
            failure_ = why;
            return false;
        }
        qv::Log("autoplay: " + std::to_string(differing) + " pixels differ inside " + w[3]);
        if (differing == 0) {
            failure_ = w[1] + " and " + w[2] + " are the same inside " + w[3];
            return false;
        }
        return true;
    }
    if (cmd == "expect-video-sound" && w.size() == 1) {
        waitingFor_ = w;
        timeout_ = kWaitLimit;
        return true;
    }
    if (cmd == "quit" && w.size() == 1) {
        SDL_Event ev{};
        ev.type = SDL_QUIT;
        SDL_PushEvent(&ev);
        return true;
    }
    failure_ = "unknown command: " + Rest(w, 0);
    return false;
}

// Every cell of the last drawn word must hold its answer, ignoring case. A cell that cannot be
// found counts as unsolved, and so does having drawn no word, so an empty list cannot pass.
bool DesktopAutoplay::DrawnWordSolved(qv::Engine& engine) const {
    if (drawnWord_.empty()) return false;
    for (const std::string& name : drawnWord_) {
        const qv::Node* node = engine.Find(name);
        const SingleCell* cell = node ? node->GetComponent<SingleCell>() : nullptr;
        if (!cell || Upper(cell->inputValue) != Upper(cell->defaultValue)) return false;
    }
    return true;
}

// Follows the same order as Step, so the caller sleeps no longer than the stage in hand allows: no
// delay during a drag, the remaining time of a pause, and a regular poll while a condition is
// awaited.
double DesktopAutoplay::SecondsUntilNextStep() const {
    if (!events_.empty()) return 0;
    if (waitLeft_ > 0) return waitLeft_;
    if (!waitingFor_.empty()) return kPollSeconds;
    return 0;
}

// Each call works on the first stage that is pending: queued events, then a timed pause, then an
// awaited condition, then the next script line. A drag therefore plays out in full before the
// following line is read.
DesktopAutoplay::State DesktopAutoplay::Step(qv::Engine& engine, qv::SdlWindow& window, double dt) {
    if (!events_.empty()) {
        // One event a call gives the game a frame at each position; posted together, the moves
        // would all arrive in one frame.
        Post(events_.front(), window);
        events_.erase(events_.begin());
        return State::Running;
    }
    if (waitLeft_ > 0) {
        // The next line starts on the call after the pause is used up: with 0.5 left and a `dt` of
        // 0.25, two calls count down and the third goes on.
        waitLeft_ -= dt;
        return State::Running;
    }
    if (!waitingFor_.empty() && waitingFor_[0] == "expect-video-sound") {
        if (qv::SdlVideoSound::AudibleBytesMixed() > 0) {
            qv::Log("autoplay: " + std::to_string(qv::SdlVideoSound::AudibleBytesMixed()) +
                    " bytes of video sound reached the mixer");
            waitingFor_.clear();
        } else {
            timeout_ -= dt;
            if (timeout_ > 0) return State::Running;
            waitingFor_.clear();
            return Fail("no video sound reached the mixer");
        }
    }
    // This condition has no second word, so it must be settled before the general case below,
    // which reads `waitingFor_[1]`.
    if (!waitingFor_.empty() && waitingFor_[0] == "expect-solved") {
        if (DrawnWordSolved(engine)) {
            waitingFor_.clear();
        } else {
            timeout_ -= dt;
            if (timeout_ > 0) return State::Running;
            waitingFor_.clear();
            return Fail("the drawn word was not filled in");
        }
    }
    if (!waitingFor_.empty()) {
        qv::Node* n = FindActive(engine, waitingFor_[1]);
        // wait-for needs only an active node, while expect-text needs its whole text to be equal,
        // case included.
        const bool done =
            n && (waitingFor_[0] == "wait-for" || n->text.value == Rest(waitingFor_, 2));
        if (done) {
            waitingFor_.clear();
        } else {
            timeout_ -= dt;
            if (timeout_ > 0) return State::Running;
            // Built before `waitingFor_` is cleared, since it quotes the node's name from there.
            // It tells a missing node from one with another text.
            const std::string what =
                n ? "\"" + waitingFor_[1] + "\" reads \"" + n->text.value + "\""
                  : "no active node " + waitingFor_[1];
            waitingFor_.clear();
            return Fail(what);
        }
    }
    // Reached in the same call when a condition has just been met, so success costs no extra
    // frame. Blank lines and lines starting with '#' are passed over without using a frame either.
    while (next_ < lines_.size()) {
        lineNumber_ = static_cast<int>(next_) + 1;
        const std::string& line = lines_[next_++];
        const std::vector<std::string> words = Words(line);
        if (words.empty() || words[0][0] == '#') continue;
        qv::Log("autoplay: " + line);
        if (!StartCommand(engine, window, words)) return Fail(failure_);
        return State::Running;  // one command per frame
    }
    return State::Done;
}
