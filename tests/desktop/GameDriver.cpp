// Driving the whole game headless for the puzzle-screen tests, screenshots and benchmark.
#include "tests/desktop/GameDriver.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>

#include "accounts/UserSession.h"
#include "backend/RestApiMethods.h"
#include "crossword/GridManager.h"
#include "crossword/Pan.h"
#include "crossword/SingleCell.h"
#include "crossword/XMLParser.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/headless/SwitchableHttpClient.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/PuzzleLibrary.h"
#include "session/ThemeManager.h"
#include "session/Topics.h"

namespace qvtest {
namespace {

// Runs the real Application in-process and plays it as a user would, with recording audio and
// shell services in place of real ones. Game time moves only through Frames, in steps of 1/60 s,
// while Idle and IdleUntil also wait in real time for network answers. A test checks ok() after
// construction, opens a level with OpenLevel, and can then play it: AnswerSlots turns the selected
// word into pan slots, DragSlots draws them with the pointer, and PlaySelectedWord and SolveLevel
// repeat that. The game's singletons hold the shared state, so the constructor resets GameManager
// before it builds anything.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerSlot = 5;

// toupper is undefined for negative values, so a char above 127 must pass through unsigned char
// first.
std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// An early return leaves error_ set, and app_ is still null if the renderer failed, so engine()
// and app() may be used only after ok() holds.
GameDriver::GameDriver(std::string_view theme, int width, int height) {
    GameManager::ResetForTesting();
    measurer_ = std::make_unique<qv::sdl::SdlFonts>(qv::sdl::FontDirFor(QUORVELLE_CONTENT_DIR));
    offscreen_ = std::make_unique<qv::OffscreenRenderer>(QUORVELLE_CONTENT_DIR, width, height);
    if (!offscreen_->ok()) {
        error_ = offscreen_->error();
        return;
    }
    AppOptions options;
    options.contentDir = QUORVELLE_CONTENT_DIR;
    options.seed = 7;
    // The application gets plain pointers to the audio, the fonts and the shell; this object keeps
    // owning them, and they must outlive app_.
    app_ = std::make_unique<Application>(
        options, Application::FrontEnd{&audio_, measurer_.get(), nullptr, &shell_, true});
    if (!app_->Start(&error_)) return;
    // The stored theme choice is read when the theme manager wakes.
    app_->engine().preferences().SetString(PrefKeys::ChoosenTheme.name, theme);
    ThemeManager::Ensure(app_->engine().persistentRoot());
    // The splash hands over to "Home" after its fade; a level opened before then would be
    // replaced by that hand-over.
    const qv::SceneManager& scenes = app_->engine().scenes();
    // The name alone is not enough: a load may still be running while "Home" is already the active
    // scene.
    if (!IdleUntil([&] { return scenes.activeSceneName() == "Home" && !scenes.loading(); }))
        error_ = "the splash never handed over to Home";
    Idle();
}

// The application goes first because it holds a plain pointer to the fonts in measurer_.
GameDriver::~GameDriver() {
    app_.reset();
    offscreen_.reset();
    measurer_.reset();
}

// Each frame advances the game by the same 1/60 s however long it really takes, so Frames(90) is
// 1.5 s of game time.
void GameDriver::Frames(int n) {
    for (int i = 0; i < n; ++i)
        app_->Frame(kFrame);
}

void GameDriver::Idle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // One frame runs before the first check, so that requests or loads it starts are counted too.
    Frames(1);
    // The push channel's long poll is always in flight; nothing waits for it.
    auto awaited = [this] { return app_->http().InFlight() > app_->BackgroundRequests(); };
    while ((awaited() || engine().scenes().loading()) &&
           std::chrono::steady_clock::now() < deadline) {
        // Blocks briefly only for a request; a scene load needs nothing but more frames.
        if (awaited()) app_->http().Wait(0.05);
        Frames(1);
    }
}

// Checks before the first frame, so it may run none at all. `done` is called again for the result
// and must give the same answer when asked twice.
bool GameDriver::IdleUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        app_->http().Wait(0.05);
        Frames(1);
    }
    return done();
}

// `position` must be a valid index into kPuzzleFiles. Puzzles without a size are skipped.
int GameDriver::LevelOfSize(int position, int size) {
    std::ifstream in(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "puzzles" /
                     std::string(Topics::kPuzzleFiles[static_cast<size_t>(position)]));
    std::stringstream text;
    text << in.rdbuf();
    std::vector<XMLParser::aPuzzle> puzzles;
    XMLParser::Parse(text.str(), puzzles, nullptr);
    for (size_t i = 0; i < puzzles.size(); ++i)
        if (puzzles[i].puzzleSize && std::stoi(*puzzles[i].puzzleSize) == size)
            return static_cast<int>(i);
    return -1;
}

// Two requests in sequence: the login's answer stores the user id and token, and only then is the
// user's detail asked for. Either one unanswered for 10 s gives false.
bool GameDriver::SignInAsGuest() {
    using namespace com::Quorvelle::RESTApi;
    bool signedIn = false;
    RestApiMethods::getInstance().GetUserLogin(
        1, engine().device().UniqueIdentifier(), nullptr, [&](const UserLoginResponse& login) {
            Prefs::Set(PrefKeys::userId, std::to_string(login.user_id));
            Prefs::Set(PrefKeys::accessToken, login.access_token);
            Prefs::Set(PrefKeys::guestUser, "Guest");
            signedIn = true;
        });
    // Waits for the answer itself: while the push channel changes requests, counting the
    // requests in flight can miss this one.
    if (!IdleUntil([&] { return signedIn; })) return false;
    bool read = false;
    // Taken before the request goes out and handed on with the answer, so it marks when the
    // balance was asked for, not when it arrived.
    const BalanceAnswers::Ticket sent = BalanceAnswers::Sent();
    RestApiMethods::getInstance().GetUserDetail(nullptr,
                                                [&read, sent](const UserGetDetailResponse& detail) {
                                                    UserSession::ApplyUserDetail(detail, sent);
                                                    read = true;
                                                });
    return IdleUntil([&] { return read; });
}

// RestartLevel takes no arguments: the choice of level travels through the GameManager fields and
// the difficulty preference, which must be set before it.
bool GameDriver::OpenLevel(int position, int index) {
    GameManager& gm = GameManager::Main();
    gm.topicId = static_cast<TopicId>(position);
    gm.currentTopicIndex = position;
    gm.choosenMathsLevel = Topics::IsMaths(position);
    gm.player_chose_level = index;
    gm.currentIndex = std::string(Topics::DisplayName(position));
    engine().preferences().SetInt(PrefKeys::difficulty.name, 0);
    PuzzleLibrary* library = PuzzleLibrary::Instance();
    if (!library) library = &engine().sceneRoot().Add("~TestLibrary").AddComponent<PuzzleLibrary>();
    if (!library->RestartLevel()) return false;
    Idle();
    Frames(90);  // the board builds, restores and settles
    Idle();
    // A grid can exist before its board is complete, hence the check of `built` as well.
    return grid() && grid()->built;
}

GridManager* GameDriver::grid() const {
    return GridManager::Instance();
}

// Nodes are placed in canvas coordinates but the pointer works in screen pixels. An unknown slot
// gives {0, 0}.
qv::Vec2 GameDriver::SlotScreen(int slot) const {
    qv::Engine& e = app_->engine();
    const qv::Node* node = e.Find("slot:" + std::to_string(slot));
    return node ? e.input().CanvasToScreen(node->WorldPosition()) : qv::Vec2{};
}

// A single slot is a press and a release in place; with `lift` false the pointer stays down for
// the caller.
void GameDriver::DragSlots(const std::vector<int>& slots, bool lift) {
    if (slots.empty()) return;
    qv::Input& input = engine().input();
    qv::Vec2 at = SlotScreen(slots.front());
    input.PointerDown(at);
    Frames(2);
    for (size_t i = 1; i < slots.size(); ++i) {
        const qv::Vec2 to = SlotScreen(slots[i]);
        for (int k = 1; k <= kFramesPerSlot; ++k) {
            // From x = 100 to x = 200 the moves land on 120, 140, 160, 180 and 200. Without the
            // cast, k / 5 would be 0 until the last step and the line would jump.
            input.PointerMove(at + (to - at) * (static_cast<float>(k) / kFramesPerSlot));
            Frames(1);
        }
        at = to;
    }
    if (!lift) return;
    input.PointerUp(at);
    Frames(2);
}

// Takes the first free slot with the right letter for each cell. With slots reading L, A, L the
// word ALL gives {1, 0, 2}; equal letters are interchangeable, so taking the first never blocks a
// later cell.
std::vector<int> GameDriver::AnswerSlots() const {
    const GridManager* g = grid();
    const Pan* pan = Pan::instance();
    if (!g || !pan || g->selectedWordCells.empty()) return {};
    std::vector<bool> used(pan->indexes.size(), false);
    std::vector<int> slots;
    for (const SingleCell* cell : g->selectedWordCells) {
        const std::string token = Upper(cell->defaultValue);
        size_t slot = 0;
        while (slot < pan->indexes.size() &&
               (used[slot] ||
                Upper(pan->currentLetter[static_cast<size_t>(pan->indexes[slot])]) != token))
            ++slot;
        // One cell without a free slot voids the whole answer; a partial word is never returned.
        if (slot == pan->indexes.size()) return {};
        used[slot] = true;
        slots.push_back(static_cast<int>(slot));
    }
    return slots;
}

// True means that the word was drawn, not that the board accepted it.
bool GameDriver::PlaySelectedWord() {
    const std::vector<int> slots = AnswerSlots();
    if (slots.empty()) return false;
    DragSlots(slots);
    Frames(120);  // the reveal, cell by cell, and the move to the next word
    Idle();
    return true;
}

bool GameDriver::SolveLevel(int words) {
    for (int i = 0; i < words; ++i) {
        if (grid() && grid()->isComplete) break;
        if (!PlaySelectedWord()) return false;
    }
    // Three seconds of game time before the popup is looked for.
    Frames(180);
    Idle();
    const qv::Node* popup = engine().Find("LevelClearPopUp");
    return popup && popup->activeInHierarchy();
}

// An empty name stops after drawing. A failed save reports through error_, the same string that
// ok() looks at.
bool GameDriver::Render(const std::string& file) {
    offscreen_->Render(engine().sceneRoot(), engine().persistentRoot());
    if (file.empty()) return true;
    return offscreen_->SavePng(file, &error_);
}

}  // namespace qvtest
