// Fuzzes the puzzle loader and the board: any text is parsed, every record is laid out in both
// topic kinds, and the first one is opened on a real puzzle screen in a headless engine, where
// its first word is drawn once. Nothing may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crossword/BoardLayout.h"
#include "crossword/GridManager.h"
#include "crossword/PuzzleScreen.h"
#include "crossword/SingleCell.h"
#include "crossword/XMLParser.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/MemoryPreferences.h"
#include "session/GameManager.h"
#include "ui/CommonScreens.h"

namespace {

// Both request kinds only store their callback, so no caller is answered before its call returns.
// Each gets the same "offline" answer from a later Poll, which leaves the game without a network
// whatever the input.
class Offline final : public qv::HttpClient {
  public:
    void Get(const std::string&, double, qv::HttpCallback done) override {
        pending_.push_back(std::move(done));
    }
    void PostMultipart(const std::string&, const std::vector<qv::MultipartPart>&, double,
                       qv::HttpCallback done) override {
        pending_.push_back(std::move(done));
    }
    void Poll() override {
        // The list is taken out before any callback runs: a callback that sends another request
        // appends to pending_, which would invalidate this loop if it walked pending_ itself. Such
        // a request waits for the next Poll.
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& done : due)
            done(qv::HttpResponse{true, false, "offline", 0, {}});
    }
    size_t InFlight() const override { return pending_.size(); }

  private:
    std::vector<qv::HttpCallback> pending_;
};

class Silent final : public qv::AudioPlayer {
  public:
    void Play(std::string_view, std::string_view, bool) override {}
    void Stop(std::string_view) override {}
    void SetMute(std::string_view, bool) override {}
    bool IsMuted(std::string_view) const override { return false; }
    std::string CurrentClip(std::string_view) const override { return {}; }
};

class NoAnalytics final : public qv::Analytics {
  public:
    void CustomEvent(std::string_view,
                     const std::vector<std::pair<std::string, qv::AnalyticsValue>>&) override {}
    void Flush() override {}
};

// The engine gets raw pointers to these services, so they must live at least as long as it does.
// Declaring it last keeps that order in construction and destruction.
struct World {
    qv::MemoryPreferences prefs;
    Offline http;
    Silent audio;
    qv::RecordingShell shell;
    qv::FixedDevice device{"fuzz"};
    NoAnalytics analytics;
    qv::EstimatedTextMeasurer text;
    std::unique_ptr<qv::Engine> engine;

    World() {
        qv::SetLogSink([](std::string_view) {});  // rejected inputs log a reason each
        qv::PlatformServices s;
        s.preferences = &prefs;
        s.http = &http;
        s.audio = &audio;
        s.shell = &shell;
        s.device = &device;
        s.analytics = &analytics;
        s.text = &text;
        engine = std::make_unique<qv::Engine>(s);
        // Runs on loading InGame. The common screens come first because the puzzle screen is built
        // with them, and their overlay is raised once both exist.
        engine->scenes().Register("InGame", -1, [](qv::Node& root) {
            CommonScreens common = BuildCommonScreens(root);
            BuildPuzzleScreen(root, common);
            RaiseOverlay(common);
        });
    }
};

}  // namespace

// The world is shared by all inputs, so preferences, GameManager and the loader's puzzles are set
// afresh before a board opens.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept to the end of the process: the game's static hubs outlive every engine.
    static World& world = *new World;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<XMLParser::aPuzzle> puzzles;
    std::string error;
    XMLParser::Parse(text, puzzles, &error);
    BoardLayout layout;
    // One layout object serves up to 16 builds, 8 records in two kinds, so a build also meets what
    // the previous one left in it.
    for (size_t i = 0; i < puzzles.size() && i < 8; ++i)
        for (bool maths : {false, true})
            BuildBoardLayout(puzzles[i], maths, layout, &error);
    // Beyond this point a first record must exist, since begin() + 1 below would overrun an empty
    // vector.
    if (puzzles.empty()) return 0;

    // The first record on a real board.
    world.prefs.DeleteAll();
    GameManager::ResetForTesting();
    // The length picks the topic, so an input replays identically: 101 bytes give topic 9, 100
    // bytes give topic 5.
    GameManager::Main().currentTopicIndex = size % 2 ? 9 : 5;
    XMLParser& loader = XMLParser::Instance();
    loader.puzzles.assign(puzzles.begin(), puzzles.begin() + 1);
    loader.puzzleToLoad = 0;
    world.engine->scenes().LoadScene("InGame");
    for (int frame = 0; frame < 4; ++frame)
        world.engine->RunFrame(1.0 / 60);
    // A record can parse and still give no board, in which case there is nothing to draw on.
    if (GridManager* grid = GridManager::Instance(); grid && grid->built) {
        std::vector<std::string> word;
        // The word is spelled from the cells' own values, so CheckAnswer gets the letters the grid
        // holds for it.
        for (const SingleCell* cell : grid->selectedWordCells)
            word.push_back(cell->defaultValue);
        grid->CheckAnswer(word);
        grid->OnKeyboardInputValue("A");
        grid->OnGiveHintLetterForVideo();
        // Three seconds of game time, for what the answer, key and hint have started to play out.
        for (int frame = 0; frame < 90; ++frame)
            world.engine->RunFrame(1.0 / 30);
    }
    return 0;
}
