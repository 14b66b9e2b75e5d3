// The scenario commands, one per line ('#' starts a comment):
//   wait S / frames N              advance virtual time by S seconds / N frames of 1/60 s
//   idle [S]                       run frames until no request, download or scene load is in
//                                  flight (at most S real seconds, default 10)
//   tap NAME / cell R-C / key T    press the active control NAME ("A/B": a B below an A), a board
//                                  cell, an on-screen keyboard key
//   draw P P ...                   drag across letter pan slots P and lift
//   back                           the device's back key
//   pointer down|move|up X Y       raw pointer events in screen pixels
//   app-pause on|off               the app goes to the background (as a minimised window does)
//                                  / comes back
//   app-focus off|on               the app loses / regains the input focus
//   network off|on                 cut or restore every connection of the game
//   network off except /PATH       cut every connection but those to paths starting /PATH
//   pref KEY / set-pref KEY int|float|string VALUE / del-pref KEY
//   expect-text NAME TEXT / expect-active NAME / expect-inactive NAME
//   dump [NAME] / state            the active tree / the GameManager fields, as one JSON line
//   scene NAME|INDEX               load a scene directly
//   screenshot FILE                render the current frame offscreen to a PNG
//   clipboard                      what the game last shared (its text, subject and title, and
//                                  how many shares there were), as one JSON line
//   expect-clipboard TEXT          the last shared text contains TEXT
//   screen NAME                    show the scene's screen NAME through its screen manager, as
//                                  the game's own code would (a push message opens the banner so)
//   await NAME [S]                 run frames at the pace of real time, the HTTP client answering
//                                  in between, until NAME is active (at most S real seconds,
//                                  default 10); fails when it is not
//   expect-file PATH               a file PATH (relative to the data folder) exists
//   remove-data-folder             the data folder is deleted while the game runs (as a player
//                                  might, from a file manager)
//   push                           what the push SDK handed the game (its token, every message
//                                  with its data and whether it was opened from the tray), as one
//                                  JSON line
//   push message [KEY VALUE ...]   a push message with that data arrives while the app runs
//   push tray [KEY VALUE ...]      the player opens a push message with that data from the tray
//   notification                   the tray's notifications (numbered from 1) and the scheduled
//                                  reminders, as one JSON line
//   notification tap N             the player clicks tray notification N
//   notification fire ID           scheduled reminder ID falls due (it shows in the tray)
//   notification expect ID FIRST EVERY   reminder ID is scheduled, first after FIRST ms, then
//                                  every EVERY ms
//   notification expect-none       no reminder is scheduled
//   quit                           the application quits
#include "app/sim/ScenarioRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/Application.h"
#include "app/sim/StateJson.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Preferences.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/RecordingNotifications.h"
#include "platform/headless/SwitchableHttpClient.h"
#include "session/GameManager.h"
#include "ui/ScreenManager.h"

namespace {

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The text after the first `skip` words of `line`, with "\n" written as a line break.
std::string RestOf(std::string_view line, size_t skip) {
    size_t i = 0;
    for (size_t w = 0; w < skip; ++w) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
        ++i;
    std::string rest(line.substr(i));
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back())))
        rest.pop_back();
    std::string out;
    for (size_t k = 0; k < rest.size(); ++k) {
        if (rest[k] == '\\' && k + 1 < rest.size() && rest[k + 1] == 'n') {
            out.push_back('\n');
            ++k;
        } else {
            out.push_back(rest[k]);
        }
    }
    return out;
}

bool ParseNumber(const std::string& text, double* value) {
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(*value);
}

bool IsDescendantOrSelf(const qv::Node* node, const qv::Node* ancestor) {
    for (; node; node = node->parent())
        if (node == ancestor) return true;
    return false;
}

// A node named `path`'s last segment whose ancestors include the earlier segments, in order.
bool MatchesPath(const qv::Node& node, const std::vector<std::string_view>& segments) {
    if (node.name() != segments.back()) return false;
    size_t want = segments.size() - 1;
    for (const qv::Node* p = node.parent(); p && want > 0; p = p->parent())
        if (p->name() == segments[want - 1]) --want;
    return want == 0;
}

void Collect(qv::Node& node, const std::vector<std::string_view>& segments, bool activeOnly,
             std::vector<qv::Node*>& out) {
    if (activeOnly && !node.activeSelf()) return;
    if (MatchesPath(node, segments)) out.push_back(&node);
    for (const auto& child : node.children())
        Collect(*child, segments, activeOnly, out);
}

}  // namespace

ScenarioRunner::ScenarioRunner(Application& app, std::ostream& out, std::ostream& err)
    : app_(app), out_(out), err_(err) {}

bool ScenarioRunner::Fail(const std::string& reason) {
    err_ << reason << std::endl;
    return false;
}

void ScenarioRunner::Frames(int n) {
    for (int i = 0; i < n && !quit_; ++i) {
        app_.Frame(kFrame);
        if (app_.quitRequested()) quit_ = true;
    }
}

bool ScenarioRunner::Idle(double maxRealSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
    qv::Engine& engine = app_.engine();
    Frames(1);
    // The push channel's long poll is always there: nothing waits for it.
    auto awaited = [&] { return app_.http().InFlight() > app_.BackgroundRequests(); };
    while (!quit_ && (awaited() || engine.scenes().loading())) {
        if (std::chrono::steady_clock::now() > deadline) break;
        // Wait for the server in real time instead of spinning frames of virtual time.
        if (awaited()) app_.http().Wait(0.05);
        Frames(1);
    }
    return true;
}

bool ScenarioRunner::Await(std::string_view name, double maxRealSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(maxRealSeconds);
    double played = 0;  // virtual seconds run so far
    while (!quit_ && Resolve(name, true).empty()) {
        const auto now = Clock::now();
        if (now > deadline)
            return Fail("await " + std::string(name) + ": not active after " +
                        std::to_string(maxRealSeconds) + " s");
        // Virtual time follows real time: until the next frame is due, wait on the HTTP client
        // (an answer ends the wait early) or, with nothing in flight, let the time pass.
        const double elapsed = std::chrono::duration<double>(now - start).count();
        if (played > elapsed) {
            const double due = played - elapsed;
            if (app_.http().InFlight() > 0)
                app_.http().Wait(due);
            else
                std::this_thread::sleep_for(std::chrono::duration<double>(due));
        }
        Frames(1);
        played += kFrame;
    }
    return true;
}

std::vector<qv::Node*> ScenarioRunner::Resolve(std::string_view name, bool activeOnly) const {
    std::vector<std::string_view> segments;
    for (size_t start = 0;;) {
        const size_t slash = name.find('/', start);
        segments.push_back(name.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    std::vector<qv::Node*> found;
    qv::Engine& engine = app_.engine();
    Collect(engine.sceneRoot(), segments, activeOnly, found);
    Collect(engine.persistentRoot(), segments, activeOnly, found);
    return found;
}

std::string ScenarioRunner::PathOf(const qv::Node& node) {
    std::string path = node.name();
    for (const qv::Node* p = node.parent(); p && p->parent(); p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

qv::Node* ScenarioRunner::ResolveOne(std::string_view name, std::string* error) const {
    const auto found = Resolve(name, true);
    if (found.size() == 1) return found.front();
    if (found.empty()) {
        *error = "no active node named " + std::string(name);
        return nullptr;
    }
    *error = std::to_string(found.size()) + " active nodes match " + std::string(name) + ":";
    for (const qv::Node* n : found)
        *error += " " + PathOf(*n);
    return nullptr;
}

bool ScenarioRunner::Tap(std::string_view name) {
    std::string error;
    qv::Node* node = ResolveOne(name, &error);
    if (!node) return Fail("tap " + std::string(name) + ": " + error);
    if (!node->IsControl())
        return Fail("tap " + std::string(name) + ": " + PathOf(*node) + " is not a control");
    if (!node->control.interactable)
        return Fail("tap " + std::string(name) + ": it is not interactable");
    qv::Engine& engine = app_.engine();
    const qv::Vec2 centre = node->WorldPosition();
    const bool onCanvas =
        std::fabs(centre.x) <= qv::kCanvasWidth / 2 && std::fabs(centre.y) <= qv::kCanvasHeight / 2;
    if (!onCanvas) {  // scrolled out of view: press it as an accessibility action would
        node->Press();
        Frames(1);
        return true;
    }
    qv::Node* top = engine.HitTest(centre);
    if (!IsDescendantOrSelf(top, node))
        return Fail("tap " + std::string(name) + ": covered by " +
                    (top ? PathOf(*top) : "nothing"));
    const qv::Vec2 screen = engine.input().CanvasToScreen(centre);
    engine.input().PointerDown(screen);
    Frames(1);
    engine.input().PointerUp(screen);
    Frames(1);
    return true;
}

bool ScenarioRunner::Draw(const std::vector<std::string>& slots) {
    if (slots.empty()) return Fail("draw: name at least one pan slot");
    std::vector<qv::Vec2> points;
    for (const std::string& slot : slots) {
        std::string error;
        qv::Node* node = ResolveOne("slot:" + slot, &error);
        if (!node) return Fail("draw: " + error);
        points.push_back(app_.engine().input().CanvasToScreen(node->WorldPosition()));
    }
    qv::Input& input = app_.engine().input();
    input.PointerDown(points.front());
    Frames(1);
    // Glide between slots over a few frames so that the line follows as a finger's would.
    constexpr int kStepsPerSegment = 4;
    for (size_t i = 1; i < points.size(); ++i) {
        for (int step = 1; step <= kStepsPerSegment; ++step) {
            const float t = static_cast<float>(step) / kStepsPerSegment;
            input.PointerMove(points[i - 1] + (points[i] - points[i - 1]) * t);
            Frames(1);
        }
    }
    input.PointerUp(points.back());
    Frames(1);
    return true;
}

bool ScenarioRunner::Pointer(std::string_view action, float x, float y) {
    qv::Input& input = app_.engine().input();
    if (action == "down")
        input.PointerDown({x, y});
    else if (action == "move")
        input.PointerMove({x, y});
    else if (action == "up")
        input.PointerUp({x, y});
    else
        return Fail("pointer: expected down, move or up");
    Frames(1);
    return true;
}

bool ScenarioRunner::AdNetwork(const std::vector<std::string>& settings) {
    // Settings of the server's development ad network, as KEY VALUE pairs (docs/dev-network.md).
    if (settings.empty() || settings.size() % 2 != 0)
        return Fail("ad-network: expected KEY VALUE pairs (fill, failure, skip, house)");
    std::vector<qv::MultipartPart> form;
    for (size_t i = 0; i < settings.size(); i += 2) {
        std::string value = settings[i + 1];
        if (settings[i] == "house") std::replace(value.begin(), value.end(), ',', ' ');
        form.push_back({settings[i], value, {}, {}});
    }
    bool answered = false;
    qv::HttpResponse answer;
    app_.http().PostMultipart(app_.serverBaseUrl() + "/adnet/settings", form, 10,
                              [&](const qv::HttpResponse& r) {
                                  answered = true;
                                  answer = r;
                              });
    // The answer is awaited without running frames, so a setting given first holds from the
    // first frame on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        app_.http().Wait(0.05);
        app_.http().Poll();
    }
    if (!answered) return Fail("ad-network: the server did not answer");
    if (answer.networkError || answer.httpError)
        return Fail("ad-network: " + (answer.body.empty() ? answer.error : answer.body));
    // Adverts handed out under the old settings give way to new ones.
    app_.WithdrawAdverts();
    return true;
}

bool ScenarioRunner::Push(const std::vector<std::string>& args) {
    qv::RecordingPushMessaging* push = app_.pushRecorder();
    if (!push) return Fail("push: this run has the system's push messages");
    if (args.empty()) {
        nlohmann::json messages = nlohmann::json::array();
        for (const qv::PushMessage& m : push->messages())
            messages.push_back({{"data", m.data},
                                {"opened", m.notificationOpened},
                                {"title", m.title},
                                {"body", m.body}});
        nlohmann::json j{{"token", push->tokens().empty() ? "" : push->tokens().back()},
                         {"tokens", push->tokens().size()},
                         {"messages", messages}};
        out_ << j.dump() << std::endl;
        return true;
    }
    if ((args[0] != "message" && args[0] != "tray") || args.size() % 2 != 1)
        return Fail("push: expected message|tray followed by KEY VALUE pairs");
    qv::PushMessage m;
    m.notificationOpened = args[0] == "tray";
    for (size_t i = 1; i + 1 < args.size(); i += 2)
        m.data[args[i]] = args[i + 1];
    m.rawData = nlohmann::json(m.data).dump();
    push->InjectMessage(m);
    Frames(1);
    return true;
}

bool ScenarioRunner::Notification(const std::vector<std::string>& args) {
    qv::RecordingNotificationTray* tray = app_.trayRecorder();
    qv::RecordingLocalNotifications* reminders = app_.reminderRecorder();
    if (!tray || !reminders) return Fail("notification: this run has the system's notifications");
    if (args.empty()) {
        nlohmann::json shown = nlohmann::json::array();
        for (const auto& s : tray->shown())
            shown.push_back({{"number", s.number},
                             {"title", s.notification.title},
                             {"body", s.notification.body},
                             {"tapped", s.tapped}});
        nlohmann::json scheduled = nlohmann::json::array();
        for (const qv::RepeatingNotification& n : reminders->scheduled())
            scheduled.push_back({{"id", n.id},
                                 {"delay_ms", n.delayMs},
                                 {"interval_ms", n.intervalMs},
                                 {"title", n.title},
                                 {"message", n.message}});
        out_ << nlohmann::json{{"shown", shown},
                               {"scheduled", scheduled},
                               {"clears", reminders->clears()}}
                    .dump()
             << std::endl;
        return true;
    }
    double a = 0, b = 0, c = 0;
    const std::string& what = args[0];
    if ((what == "tap" || what == "fire") && args.size() == 2 && ParseNumber(args[1], &a)) {
        const int n = static_cast<int>(a);
        if (what == "tap" ? !tray->Tap(n) : !reminders->Fire(n))
            return Fail("notification " + what + ": there is no " +
                        (what == "tap" ? "untapped notification " : "scheduled reminder ") +
                        args[1]);
        Frames(1);
        return true;
    }
    if (what == "expect" && args.size() == 4 && ParseNumber(args[1], &a) &&
        ParseNumber(args[2], &b) && ParseNumber(args[3], &c)) {
        const qv::RepeatingNotification* n = reminders->Find(static_cast<int>(a));
        if (!n) return Fail("notification expect: reminder " + args[1] + " is not scheduled");
        if (n->delayMs != static_cast<std::int64_t>(b) ||
            n->intervalMs != static_cast<std::int64_t>(c))
            return Fail("notification expect: reminder " + args[1] + " is scheduled after " +
                        std::to_string(n->delayMs) + " ms, every " + std::to_string(n->intervalMs) +
                        " ms");
        return true;
    }
    if (what == "expect-none" && args.size() == 1) {
        if (!reminders->scheduled().empty())
            return Fail("notification expect-none: reminder " +
                        std::to_string(reminders->scheduled().front().id) + " is scheduled");
        return true;
    }
    return Fail("notification: expected tap N, fire ID, expect ID FIRST EVERY or expect-none");
}

bool ScenarioRunner::Screenshot(const std::filesystem::path& file) {
    if (!screenshot_) return Fail("screenshot: no offscreen renderer in this build");
    std::string error;
    if (!screenshot_(file, &error)) return Fail("screenshot: " + error);
    return true;
}

bool ScenarioRunner::Execute(std::string_view rawLine) {
    std::string_view line = rawLine;
    // '#' starts a comment at the start of the line or after a space.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
            line = line.substr(0, i);
            break;
        }
    }
    const std::vector<std::string> w = Words(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    qv::Engine& engine = app_.engine();
    auto needs = [&](size_t n) {
        return w.size() >= n + 1 ? true
                                 : Fail(cmd + ": expected " + std::to_string(n) + " argument(s)");
    };

    if (cmd == "wait") {
        double s;
        if (!needs(1) || !ParseNumber(w[1], &s) || s < 0) return Fail("wait: expected seconds");
        Frames(static_cast<int>(std::lround(s / kFrame)));
        return true;
    }
    if (cmd == "frames") {
        double n;
        if (!needs(1) || !ParseNumber(w[1], &n) || n < 0) return Fail("frames: expected a count");
        Frames(static_cast<int>(n));
        return true;
    }
    if (cmd == "idle") {
        double s = 10;
        if (w.size() > 1 && (!ParseNumber(w[1], &s) || s < 0))
            return Fail("idle: expected seconds");
        return Idle(s);
    }
    if (cmd == "tap") return needs(1) && Tap(w[1]);
    if (cmd == "cell") return needs(1) && Tap(w[1]);
    if (cmd == "key") return needs(1) && Tap("key:" + w[1]);
    if (cmd == "draw") return Draw({w.begin() + 1, w.end()});
    if (cmd == "back") {
        engine.input().BackKey();
        Frames(1);
        return true;
    }
    if (cmd == "app-pause" || cmd == "app-focus") {
        if (!needs(1) || (w[1] != "on" && w[1] != "off")) return Fail(cmd + ": expected on or off");
        if (cmd == "app-pause")
            engine.input().ApplicationPause(w[1] == "on");
        else
            engine.input().ApplicationFocus(w[1] == "on");
        Frames(1);
        return true;
    }
    if (cmd == "pointer") {
        double x, y;
        if (!needs(3) || !ParseNumber(w[2], &x) || !ParseNumber(w[3], &y))
            return Fail("pointer: expected down|move|up X Y");
        return Pointer(w[1], static_cast<float>(x), static_cast<float>(y));
    }
    if (cmd == "network") {
        const bool keeps = w.size() == 4 && w[1] == "off" && w[2] == "except" && w[3][0] == '/';
        if (!keeps && (w.size() != 2 || (w[1] != "on" && w[1] != "off")))
            return Fail("network: expected on, off or off except /PATH");
        app_.http().SetNetworkOn(w[1] == "on", keeps ? w[3] : std::string());
        return true;
    }
    if (cmd == "pref") {
        if (!needs(1)) return false;
        nlohmann::json j{{"key", w[1]}, {"value", nullptr}};
        if (auto v = engine.preferences().GetValue(w[1]))
            std::visit([&](const auto& x) { j["value"] = x; }, *v);
        out_ << j.dump() << std::endl;
        return true;
    }
    if (cmd == "set-pref") {
        if (!needs(3)) return false;
        qv::Preferences& p = engine.preferences();
        double n;
        if (w[2] == "string")
            p.SetString(w[1], RestOf(line, 3));
        else if (w[2] == "int" && ParseNumber(w[3], &n) && n == std::floor(n))
            p.SetInt(w[1], static_cast<std::int32_t>(n));
        else if (w[2] == "float" && ParseNumber(w[3], &n))
            p.SetFloat(w[1], static_cast<float>(n));
        else
            return Fail("set-pref: expected KEY int|float|string VALUE");
        return true;
    }
    if (cmd == "del-pref") {
        if (!needs(1)) return false;
        engine.preferences().DeleteKey(w[1]);
        return true;
    }
    if (cmd == "expect-text") {
        if (!needs(1)) return false;
        std::string error;
        qv::Node* node = ResolveOne(w[1], &error);
        if (!node) return Fail("expect-text: " + error);
        const std::string want = RestOf(line, 2);
        if (node->text.value != want)
            return Fail("expect-text " + w[1] + ": expected " + nlohmann::json(want).dump() +
                        ", found " + nlohmann::json(node->text.value).dump());
        return true;
    }
    if (cmd == "expect-active") {
        if (!needs(1)) return false;
        if (Resolve(w[1], true).empty()) return Fail("expect-active: " + w[1] + " is not active");
        return true;
    }
    if (cmd == "expect-inactive") {
        if (!needs(1)) return false;
        const auto active = Resolve(w[1], true);
        if (!active.empty())
            return Fail("expect-inactive: " + PathOf(*active.front()) + " is active");
        return true;
    }
    if (cmd == "dump") {
        if (w.size() > 1) {
            std::string error;
            qv::Node* node = ResolveOne(w[1], &error);
            if (!node) return Fail("dump: " + error);
            out_ << NodeToJson(*node).dump() << std::endl;
        } else {
            nlohmann::json j{{"scene", engine.scenes().activeSceneName()},
                             {"tree", NodeToJson(engine.sceneRoot())},
                             {"persistent", NodeToJson(engine.persistentRoot())}};
            out_ << j.dump() << std::endl;
        }
        return true;
    }
    if (cmd == "state") {
        out_ << GameManagerToJson(GameManager::Main()).dump() << std::endl;
        return true;
    }
    if (cmd == "scene") {
        if (!needs(1)) return false;
        double index;
        if (ParseNumber(w[1], &index))
            engine.scenes().LoadScene(static_cast<int>(index));
        else
            engine.scenes().LoadScene(w[1]);
        Frames(1);
        for (int i = 0; i < 30 && engine.scenes().loading(); ++i)
            Frames(1);
        return true;
    }
    if (cmd == "clipboard" || cmd == "expect-clipboard") {
        // What the game shared last (headless runs put it on a clipboard of their own).
        const qv::RecordingShareSheet* shared = app_.shareRecorder();
        if (!shared) return Fail(cmd + ": this run shares through the system");
        if (cmd == "clipboard") {
            nlohmann::json j{{"text", shared->clipboard}, {"shares", shared->shares.size()}};
            if (!shared->shares.empty()) {
                j["subject"] = shared->shares.back().subject;
                j["title"] = shared->shares.back().title;
            }
            out_ << j.dump() << std::endl;
            return true;
        }
        const std::string want = RestOf(line, 1);
        if (want.empty()) return Fail("expect-clipboard: expected a text");
        if (shared->clipboard.find(want) == std::string::npos)
            return Fail("expect-clipboard: " + nlohmann::json(want).dump() + " is not in " +
                        nlohmann::json(shared->clipboard).dump());
        return true;
    }
    if (cmd == "screen") {
        if (!needs(1)) return false;
        ScreenManager* screens = ScreenManager::Instance();
        if (!screens || !screens->GetScreen(w[1])) return Fail("screen: no screen " + w[1]);
        screens->ActivateScreen(w[1]);
        Frames(1);
        return true;
    }
    if (cmd == "await") {
        double s = 10;
        if (!needs(1) || (w.size() > 2 && (!ParseNumber(w[2], &s) || s < 0)))
            return Fail("await: expected NAME [seconds]");
        return Await(w[1], s);
    }
    if (cmd == "expect-file") {
        if (!needs(1)) return false;
        const std::filesystem::path file = app_.dataDir() / RestOf(line, 1);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            return Fail("expect-file: " + file.string() + " is not there");
        return true;
    }
    if (cmd == "remove-data-folder") {
        std::error_code ec;
        std::filesystem::remove_all(app_.dataDir(), ec);
        if (ec) return Fail("remove-data-folder: " + ec.message());
        return true;
    }
    if (cmd == "screenshot") return needs(1) && Screenshot(RestOf(line, 1));
    if (cmd == "ad-network") return AdNetwork({w.begin() + 1, w.end()});
    if (cmd == "push") return Push({w.begin() + 1, w.end()});
    if (cmd == "notification") return Notification({w.begin() + 1, w.end()});
    if (cmd == "quit") {
        engine.Quit();
        quit_ = true;
        return true;
    }
    return Fail("unknown command: " + cmd);
}
