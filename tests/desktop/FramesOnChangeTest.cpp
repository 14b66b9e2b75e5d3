// Frames on change with the whole game: the desktop loop's pacing (FramePacer) on a virtual clock,
// the engine and the offscreen renderer, counting the frames that were drawn (presented). A still
// screen draws none once it settled; a tween, a drawn line and the board's clock each draw the
// frames they need, and the clock only a small area of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "crossword/GridManager.h"
#include "platform/Engine.h"
#include "platform/FramePacer.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/headless/SwitchableHttpClient.h"
#include "tests/desktop/GameDriver.h"

namespace {

using qvtest::GameDriver;

constexpr double kDisplayRate = 60;
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr int kEnglishEasy = 5;

// Something that arrives from outside at a moment of the virtual clock (seconds from the start
// of a Run).
struct Arrival {
    double at;
    std::function<void(qv::Input&)> apply;
};

struct Count {
    int frames = 0;          // frames run
    int drawn = 0;           // frames that drew (and would be presented)
    size_t largestArea = 0;  // pixels of the largest drawn area
};

// The desktop loop on a virtual clock.
class PacedGame {
  public:
    explicit PacedGame(GameDriver& game) : game_(game) {
        game_.engine().SetRenderer(&game_.offscreen());
    }
    ~PacedGame() { game_.engine().SetRenderer(nullptr); }

    Count Run(double seconds, std::vector<Arrival> arrivals = {}) {
        Count count;
        const double start = now_;
        const double end = now_ + seconds;
        size_t next = 0;
        for (;;) {
            // A network answer wakes the loop as input does (waited for in real time); the push
            // channel's long poll is always there, and nothing on screen waits for it.
            if (game_.app().http().InFlight() > game_.app().BackgroundRequests()) {
                game_.app().http().Wait(0.05);
                pacer_.Arrived(now_);
            }
            const double arrival = next < arrivals.size() ? start + arrivals[next].at : kNever;
            const double at = std::min(pacer_.deadline(), arrival);
            if (at > end) break;
            now_ = std::max(now_, at);
            if (arrival <= now_) {
                arrivals[next++].apply(game_.engine().input());
                pacer_.Arrived(now_);
                continue;
            }
            const double dt = pacer_.BeginFrame(now_);
            game_.app().Frame(dt);
            ++count.frames;
            if (game_.engine().lastFrameDrew()) {
                ++count.drawn;
                count.largestArea = std::max(count.largestArea,
                                             game_.offscreen().renderer().lastFrame().dirtyPixels);
            }
            pacer_.EndFrame(now_, game_.engine().SecondsUntilNextFrame());
        }
        now_ = end;
        return count;
    }

  private:
    GameDriver& game_;
    qv::FramePacer pacer_{kDisplayRate};
    double now_ = 0;
};

constexpr size_t kScreenPixels = 540 * 960;

// Runs a piece of code in the next frame, as a handler of that frame's input would.
class InFrame : public qv::Component {
  public:
    std::function<void()> run;

  protected:
    void Update() override {
        if (run) std::exchange(run, {})();
    }
};

TEST(FramesOnChangeTest, AStillScreenDrawsNoFrameOnceItSettled) {
    GameDriver game;
    ASSERT_TRUE(game.ok()) << game.error();
    PacedGame loop(game);
    const Count start = loop.Run(8);  // the splash, the loader, the login screen
    EXPECT_GT(start.drawn, 60);
    const qv::Node* login = game.engine().Find("LoginPanel");
    ASSERT_TRUE(login && login->activeInHierarchy());

    const Count still = loop.Run(10);
    EXPECT_EQ(still.drawn, 0);
    EXPECT_LE(still.frames, 3);  // at most a timer's check, never 60 a second
}

TEST(FramesOnChangeTest, ATweenDrawsAFrameForEachDisplayFrameItRuns) {
    GameDriver game;
    ASSERT_TRUE(game.ok()) << game.error();
    PacedGame loop(game);
    loop.Run(8);
    qv::Node* subtitle = game.engine().sceneRoot().FindPath("LoginPanel/subtitle");
    ASSERT_NE(subtitle, nullptr);
    // Started the way a tap's handler starts one: in the frame that the tap brings.
    auto& hook = game.engine().sceneRoot().Add("hook").AddComponent<InFrame>();
    const Count fade =
        loop.Run(2, {{0, [&](qv::Input&) {
                          hook.run = [&] { game.engine().tweens().Fade(*subtitle, 0, 1, 0.5); };
                      }}});
    EXPECT_NEAR(fade.drawn, 30, 2);  // half a second at the display's 60 frames a second
    EXPECT_LT(fade.largestArea, kScreenPixels / 10);  // only the label's area
    EXPECT_EQ(loop.Run(5).drawn, 0);
}

TEST(FramesOnChangeTest, ADrawnLineDrawsWhileThePointerMovesAndTheClockOnceASecond) {
    GameDriver game;
    ASSERT_TRUE(game.ok()) << game.error();
    ASSERT_TRUE(game.OpenLevel(kEnglishEasy, 0));
    PacedGame loop(game);
    loop.Run(3);  // the board settles

    // Still: the clock's label changes once a second, a small area each time. (Frames that draw
    // nothing may run for timers: opened without a login, the store polls for the connection.)
    const Count still = loop.Run(10);
    EXPECT_NEAR(still.drawn, 10, 1);
    EXPECT_LT(still.largestArea, kScreenPixels / 50);

    // A finger drags from one slot to another for half a second, moving at 240 Hz, then holds
    // still for a second before it lifts.
    auto slot = [&](int s) {
        const qv::Node* node = game.engine().Find("slot:" + std::to_string(s));
        return game.engine().input().CanvasToScreen(node->WorldPosition());
    };
    const qv::Vec2 from = slot(0);
    const qv::Vec2 to = slot(5);
    std::vector<Arrival> drag{{0, [from](qv::Input& in) { in.PointerDown(from); }}};
    for (int k = 1; k <= 120; ++k) {
        const qv::Vec2 p = from + (to - from) * (static_cast<float>(k) / 120);
        drag.push_back({k / 240.0, [p](qv::Input& in) { in.PointerMove(p); }});
    }
    const Count moving = loop.Run(0.5, drag);
    EXPECT_GE(moving.drawn, 25);   // the line follows at the display's rate ...
    EXPECT_LE(moving.frames, 32);  // ... and no faster than it, however fast the pointer moves
    const Count holding = loop.Run(0.9);
    EXPECT_LE(holding.drawn, 2);  // the clock's tick
    const Count lifted = loop.Run(2, {{0, [to](qv::Input& in) { in.PointerUp(to); }}});
    EXPECT_GE(lifted.drawn, 1);  // the line goes
    EXPECT_LE(lifted.drawn, 60);
}

}  // namespace
