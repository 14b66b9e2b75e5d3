// Frames on change, the engine's side: when it says it next needs a frame (routines, timed calls,
// tweens, scene loads, newly enabled components, a frame that drew, asked-for wake-ups, the time
// scale), and the desktop loop's pacing of frames on any clock.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "platform/Engine.h"
#include "platform/FramePacer.h"
#include "tests/support/TestEngine.h"

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

class Waiter : public qv::Component {
  public:
    qv::Routine Seconds(double s) { co_await qv::WaitForSeconds(s); }
    qv::Routine Realtime(double s) { co_await qv::WaitForSecondsRealtime(s); }
    qv::Routine Frame() { co_await qv::NextFrame(); }
    qv::Routine Until(const bool* flag) {
        co_await qv::WaitUntil([flag] { return *flag; });
    }
};

// Draws "something changed" on demand.
class FlagRenderer : public qv::Renderer {
  public:
    bool changes = false;
    bool Render(const qv::Node&, const qv::Node&) override { return changes; }
};

struct FrameScheduleTest : ::testing::Test {
    qvtest::TestEngine t;
    Waiter* waiter = nullptr;
    qv::Node* holder = nullptr;
    void SetUp() override {
        t.Load("S", [this](qv::Node& root) {
            holder = &root.Add("holder");
            waiter = &holder->AddComponent<Waiter>();
        });
        Settle();
    }
    // Frames until the engine asks for none at once (the scene started, its components ran).
    void Settle() {
        for (int i = 0; i < 10 && t.engine().SecondsUntilNextFrame() == 0; ++i)
            t.Frame();
    }
    double Wait() { return t.engine().SecondsUntilNextFrame(); }
};

TEST_F(FrameScheduleTest, AStillSceneNeedsNoFrame) {
    EXPECT_EQ(Wait(), kNever);
    t.Frames(3);
    EXPECT_EQ(Wait(), kNever);
}

TEST_F(FrameScheduleTest, RoutinesWakeTheLoopWhenTheirWaitIsOver) {
    bool flag = false;
    struct Case {
        const char* what;
        std::function<qv::Routine()> routine;
        double timeScale;
        double expected;
    };
    const Case cases[] = {
        {"game-time wait", [&] { return waiter->Seconds(2); }, 1, 2},
        {"game-time wait, time twice as fast", [&] { return waiter->Seconds(2); }, 2, 1},
        {"game-time wait, game paused", [&] { return waiter->Seconds(2); }, 0, kNever},
        {"real-time wait, game paused", [&] { return waiter->Realtime(3); }, 0, 3},
        {"next frame", [&] { return waiter->Frame(); }, 1, 0},
        // A condition changes only in frames that run anyway: it asks for none itself.
        {"condition", [&] { return waiter->Until(&flag); }, 1, kNever},
    };
    for (const Case& c : cases) {
        t.engine().time().SetTimeScale(c.timeScale);
        waiter->StartCoroutine(c.routine());
        if (c.expected == kNever)
            EXPECT_EQ(Wait(), kNever) << c.what;
        else
            EXPECT_NEAR(Wait(), c.expected, 1e-9) << c.what;
        waiter->StopAllCoroutines();
        EXPECT_EQ(Wait(), kNever) << c.what;
    }
}

TEST_F(FrameScheduleTest, TimedCallsWakeTheLoopWhenDueAndNotAfterCancel) {
    waiter->Invoke("later", 5, [] {});
    waiter->InvokeRepeating("tick", 1.5, 10, [] {});
    EXPECT_NEAR(Wait(), 1.5, 1e-9);
    t.Frame(1.5);
    EXPECT_NEAR(Wait(), 3.5, 1e-9);  // "later" at 5; the repeating call next at 11.5
    waiter->CancelInvoke("later");
    EXPECT_NEAR(Wait(), 10, 1e-9);
    waiter->CancelInvoke();
    EXPECT_EQ(Wait(), kNever);
}

TEST_F(FrameScheduleTest, ATweenKeepsTheFramesComingUntilItEnds) {
    t.engine().tweens().Fade(*holder, 0, 1, 0.5);
    int frames = 0;
    while (Wait() == 0 && frames < 100) {
        t.Frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);  // half a second at 60 frames a second
    EXPECT_EQ(Wait(), kNever);
}

TEST_F(FrameScheduleTest, SceneLoadsAndNewComponentsGetTheirFrames) {
    t.engine().scenes().Register("Other", -1,
                                 [](qv::Node& root) { root.Add("x").AddComponent<Waiter>(); });
    t.engine().scenes().LoadScene("Other");
    EXPECT_EQ(Wait(), 0);  // the load is applied at the end of the next frame
    t.Frame();
    EXPECT_EQ(Wait(), 0);  // its components' first Update
    t.Frame();
    EXPECT_EQ(Wait(), kNever);

    qv::Node& late = t.engine().sceneRoot().Add("late");
    late.SetActive(false);
    late.AddComponent<Waiter>();
    EXPECT_EQ(Wait(), kNever);
    late.SetActive(true);
    EXPECT_EQ(Wait(), 0);
}

TEST_F(FrameScheduleTest, AFrameThatDrewIsFollowedByOneMore) {
    FlagRenderer renderer;
    t.engine().SetRenderer(&renderer);
    renderer.changes = true;
    t.Frame();
    EXPECT_TRUE(t.engine().lastFrameDrew());
    EXPECT_EQ(Wait(), 0);
    renderer.changes = false;
    t.Frame();
    EXPECT_EQ(Wait(), kNever);
    EXPECT_EQ(t.engine().framesDrawn(), 1);
    t.engine().SetRenderer(nullptr);
}

TEST_F(FrameScheduleTest, AnAskedForWakeUpHoldsUntilItsTimeAndFollowsTheTimeScale) {
    t.engine().WakeAfter(0.4);
    EXPECT_NEAR(Wait(), 0.4, 1e-9);
    t.Frame(0.1);  // an earlier frame (input) does not use it up
    EXPECT_NEAR(Wait(), 0.3, 1e-9);
    t.engine().time().SetTimeScale(0);
    EXPECT_EQ(Wait(), kNever);  // game time stands still
    t.engine().time().SetTimeScale(1);
    t.Frame(0.35);
    EXPECT_EQ(Wait(), kNever);
    t.engine().WakeNextFrame();
    EXPECT_EQ(Wait(), 0);
    t.Frame();
    EXPECT_EQ(Wait(), kNever);
}

// --- the loop's pacing, on a virtual clock

TEST(FramePacerTest, FramesComeAtTheDisplayRateWhileAskedForAndNeverCloser) {
    qv::FramePacer pacer(50);
    EXPECT_TRUE(pacer.Due(0));  // the first frame at once
    EXPECT_DOUBLE_EQ(pacer.BeginFrame(0), 0.02);
    pacer.EndFrame(0.001, 0);  // an animation: as soon as the display allows
    EXPECT_DOUBLE_EQ(pacer.deadline(), 0.02);
    EXPECT_FALSE(pacer.Due(0.019));
    pacer.Arrived(0.005);  // input does not bring it forward
    EXPECT_DOUBLE_EQ(pacer.deadline(), 0.02);
    EXPECT_DOUBLE_EQ(pacer.BeginFrame(0.02), 0.02);
}

TEST(FramePacerTest, TheLoopSleepsUntilTheMomentAskedForOrUntilSomethingArrives) {
    qv::FramePacer pacer(60);
    pacer.BeginFrame(0);
    pacer.EndFrame(0, 5);  // a timer in 5 s
    EXPECT_DOUBLE_EQ(pacer.SleepFrom(1), 4);
    EXPECT_DOUBLE_EQ(pacer.BeginFrame(5), 5);  // the frame covers the whole sleep

    pacer.EndFrame(5, qv::FramePacer::kNever);
    EXPECT_EQ(pacer.SleepFrom(6), qv::FramePacer::kNever);
    pacer.Arrived(605);  // a click ten minutes later
    EXPECT_TRUE(pacer.Due(605));
    EXPECT_DOUBLE_EQ(pacer.BeginFrame(605), 600);
}

TEST(FramePacerTest, AStallCountsAsOneSlowFrame) {
    qv::FramePacer pacer(60);
    pacer.BeginFrame(0);
    pacer.EndFrame(0, 1);  // planned a second; the machine slept for an hour
    EXPECT_DOUBLE_EQ(pacer.BeginFrame(3600), 1 + qv::FramePacer::kLongestStall);
}

}  // namespace
