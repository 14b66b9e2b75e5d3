// Routines and timed calls: waits on game time, frames and conditions; stopping by owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "tests/support/TestEngine.h"

namespace {

// A component whose routines record the frame and game time of each step.
class Stepper : public qv::Component {
  public:
    std::vector<std::string> log;
    std::vector<std::int64_t> frames;  // frame of each step of Steps()
    qv::Routine Steps() {
        Note("start");
        co_await qv::WaitForSeconds(0.5);
        Note("after 0.5s");
        co_await qv::NextFrame();
        Note("next frame");
        co_await qv::EndOfFrame();
        Note("end of frame");
    }
    // Both lists grow together here, so frames[i] is the frame of log[i]. UntilFlag appends to log
    // alone, which breaks that pairing for its entries.
    void Note(std::string step) {
        log.push_back(std::move(step));
        frames.push_back(engine().time().frameCount());
    }
    // Counts before it waits, so starting it already adds one tick. It never ends by itself, and
    // the counter must outlive it.
    qv::Routine Forever(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await qv::NextFrame();
        }
    }
    qv::Routine UntilFlag(bool* flag) {
        co_await qv::WaitUntil([flag] { return *flag; });
        log.push_back("flag seen");
    }
};

struct RoutineTest : ::testing::Test {
    qvtest::TestEngine t;
    Stepper* stepper = nullptr;
    qv::Node* holder = nullptr;
    void SetUp() override {
        // The pointers are set while the scene loads. They are not used again once a test has
        // destroyed holder.
        t.Load("R", [this](qv::Node& root) {
            holder = &root.Add("holder");
            stepper = &holder->AddComponent<Stepper>();
        });
    }
};

TEST_F(RoutineTest, RunsSynchronouslyToTheFirstWaitThenByGameTime) {
    stepper->StartCoroutine(stepper->Steps());
    EXPECT_EQ(stepper->log, std::vector<std::string>{"start"});
    t.Seconds(0.45);
    EXPECT_EQ(stepper->log.size(), 1u);
    // 0.45 + 0.2 = 0.65 s passes the 0.5 s wait and leaves frames over for the two short waits
    // after it.
    t.Seconds(0.2);
    ASSERT_EQ(stepper->log.size(), 4u);
    EXPECT_GE(t.engine().time().time(), 0.5);
    EXPECT_EQ(stepper->frames[2], stepper->frames[1] + 1) << "a frame wait lasts one frame";
    EXPECT_EQ(stepper->frames[3], stepper->frames[2]) << "end of frame is the same frame";
}

TEST_F(RoutineTest, GameTimeWaitsStandStillWhileTheTimeScaleIsZero) {
    stepper->StartCoroutine(stepper->Steps());
    // The 0.5 s wait has already begun, so this also shows that a running wait freezes.
    t.engine().time().SetTimeScale(0);
    t.Seconds(5);
    EXPECT_EQ(stepper->log.size(), 1u) << "no game time passed";
    int ticks = 0;
    stepper->StartCoroutine(stepper->Forever(&ticks));
    t.Frames(3);
    EXPECT_EQ(ticks, 4) << "frame waits still advance: one synchronous step plus three frames";
    t.engine().time().SetTimeScale(1);
    t.Seconds(0.6);
    EXPECT_GE(stepper->log.size(), 2u);
}

TEST_F(RoutineTest, ConditionWaitsResumeOnTheFrameTheConditionHolds) {
    bool flag = false;
    stepper->StartCoroutine(stepper->UntilFlag(&flag));
    t.Frames(10);
    EXPECT_TRUE(stepper->log.empty());
    flag = true;
    // A single frame is enough because the condition is tested again on each frame.
    t.Frame();
    EXPECT_EQ(stepper->log, std::vector<std::string>{"flag seen"});
}

TEST_F(RoutineTest, RoutinesStopWhenTheirOwnerIsDisabledOrDestroyed) {
    int ticks = 0;
    stepper->StartCoroutine(stepper->Forever(&ticks));
    t.Frames(2);
    holder->SetActive(false);
    const int atDisable = ticks;
    t.Frames(5);
    EXPECT_EQ(ticks, atDisable);
    // Disabling removes the routine instead of pausing it. That is why the count is 1, not 2,
    // after the owner is enabled and a new routine started.
    EXPECT_EQ(t.engine().routines().Count(), 0u);
    // An id of 0 means that no routine was started.
    EXPECT_EQ(stepper->StartCoroutine(stepper->Forever(&ticks)), 0u)
        << "an inactive owner runs nothing";

    holder->SetActive(true);
    stepper->StartCoroutine(stepper->Forever(&ticks));
    EXPECT_EQ(t.engine().routines().Count(), 1u);
    holder->Destroy();
    t.Frame();
    EXPECT_EQ(t.engine().routines().Count(), 0u);
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatRoutine) {
    int a = 0, b = 0;
    const qv::RoutineId first = stepper->StartCoroutine(stepper->Forever(&a));
    stepper->StartCoroutine(stepper->Forever(&b));
    stepper->StopCoroutine(first);
    t.Frames(3);
    // The stopped routine keeps the one tick from its start; the other has that tick plus three
    // frames, 4 in all.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 4);
}

TEST_F(RoutineTest, TenThousandRoutinesResumeEachFrame) {
    int ticks = 0;
    for (int i = 0; i < 10000; ++i)
        stepper->StartCoroutine(stepper->Forever(&ticks));
    t.Frame();
    // 10000 ticks come from the starts and 10000 from the single frame.
    EXPECT_EQ(ticks, 20000);
}

TEST_F(RoutineTest, NamedCallsRunOnGameTimeRepeatAndCancelByName) {
    std::vector<std::string> calls;
    stepper->Invoke("Once", 1.0, [&] { calls.push_back("once"); });
    // The first number is the delay to the first call, the second the interval. Ticks fall at 0.5,
    // 1.5 and 2.5 s and "once" at 1.0 s, which gives the order expected after 2.6 s.
    stepper->InvokeRepeating("Tick", 0.5, 1.0, [&] { calls.push_back("tick"); });
    stepper->Invoke("Other", 0.25, [&] { calls.push_back("other"); });
    stepper->CancelInvoke("Other");
    EXPECT_TRUE(stepper->IsInvoking("Tick"));
    EXPECT_FALSE(stepper->IsInvoking("Other"));
    t.Seconds(2.6);
    EXPECT_EQ(calls, (std::vector<std::string>{"tick", "once", "tick", "tick"}));
    stepper->CancelInvoke("Tick");
    t.Seconds(3);
    EXPECT_EQ(calls.size(), 4u);

    t.engine().time().SetTimeScale(0);
    stepper->Invoke("Paused", 0.1, [&] { calls.push_back("paused"); });
    t.Seconds(1);
    EXPECT_EQ(calls.size(), 4u) << "timed calls follow game time";
}

TEST_F(RoutineTest, NamedCallsStopWithTheirOwner) {
    int calls = 0;
    stepper->InvokeRepeating("Tick", 0.1, 0.1, [&] { ++calls; });
    t.Seconds(0.35);
    const int before = calls;
    // Without at least one call before the owner goes, the equality below would prove nothing.
    EXPECT_GT(before, 0);
    holder->Destroy();
    t.Seconds(1);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(t.engine().timedCalls().Count(), 0u);
}

}  // namespace
