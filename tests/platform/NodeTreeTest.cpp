// The node tree: lookup, activity and component lifecycle, cloning, deferred destruction, input,
// application events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "tests/support/TestEngine.h"

namespace {

// Exercises the node tree mostly through a test engine: a builder fills the scene root, the test
// changes nodes or queues input, and frames let the deferred effects happen. Small components
// append a word for each callback to a vector owned by the test, so the order of callbacks can be
// compared directly. In the engine tests these vectors are declared before the engine, whose
// teardown can still report into them. Lookup, cloning and the screen mapping need no engine and
// work on bare objects.
class Recorder : public qv::Component {
  public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}

  protected:
    void Awake() override { log_->push_back("awake"); }
    void OnEnable() override { log_->push_back("enable"); }
    void Start() override { log_->push_back("start"); }
    void OnDisable() override { log_->push_back("disable"); }
    void OnDestroy() override { log_->push_back("destroy"); }

  private:
    std::vector<std::string>* log_;
};

class AppEvents : public qv::Component {
  public:
    AppEvents(std::vector<std::string>* log, std::string name)
        : log_(log), name_(std::move(name)) {}
    void OnApplicationPause(bool paused) override {
        log_->push_back(name_ + (paused ? " paused" : " resumed"));
    }
    void OnApplicationFocus(bool focused) override {
        log_->push_back(name_ + (focused ? " focused" : " blurred"));
    }

  private:
    std::vector<std::string>* log_;
    std::string name_;
};

TEST(NodeTree, AppEventsReachActiveComponentsAtTheNextFrameInOrder) {
    std::vector<std::string> log;
    qvtest::TestEngine t;
    t.Load("L", [&](qv::Node& root) {
        root.Add("shown").AddComponent<AppEvents>(&log, "scene");
        qv::Node& hidden = root.Add("hidden");
        hidden.AddComponent<AppEvents>(&log, "hidden");
        hidden.SetActive(false);
        // Here the node is active and only the component is disabled, the other way to miss an
        // event besides the inactive node above.
        root.Add("off").AddComponent<AppEvents>(&log, "disabled").SetEnabled(false);
    });
    t.engine().persistentRoot().Add("single").AddComponent<AppEvents>(&log, "persistent");
    qv::Input& input = t.engine().input();
    // Two queued events show the delivery order: the focus change reaches the scene and then the
    // persistent tree before the pause reaches either.
    input.ApplicationFocus(false);
    input.ApplicationPause(true);
    EXPECT_TRUE(log.empty()) << "queued until the next frame";
    t.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"scene blurred", "persistent blurred", "scene paused",
                                             "persistent paused"}));
    log.clear();
    t.Frame();
    EXPECT_TRUE(log.empty()) << "each event is delivered once";
    // Unlike the queued calls above, this one delivers before it returns, so no frame runs before
    // the check.
    t.engine().SendApplicationPause(false);
    EXPECT_EQ(log, (std::vector<std::string>{"scene resumed", "persistent resumed"}));
}

TEST(NodeTree, FindsByNameTagAndPath) {
    qv::Node root("root");
    qv::Node& a = root.Add("A");
    qv::Node& b = a.Add("mid").Add("B");
    // This second B is nearer to the root but comes after A's subtree, so a breadth-first search
    // would find it first and fail the test.
    root.Add("B").tag = "t";
    b.tag = "t";
    EXPECT_EQ(root.Find("B"), &b) << "depth first, document order";
    EXPECT_EQ(root.FindPath("A/B"), &b) << "any depth between the parts";
    EXPECT_EQ(root.FindPath("A/mid/B"), &b);
    EXPECT_EQ(root.FindPath("mid/A"), nullptr);
    EXPECT_EQ(root.FindAllWithTag("t").size(), 2u);
}

TEST(NodeTree, LifecycleFollowsActivityInTheHierarchy) {
    std::vector<std::string> log;
    qvtest::TestEngine t;
    qv::Node* parent = nullptr;
    qv::Node* child = nullptr;
    t.Load("L", [&](qv::Node& root) {
        parent = &root.Add("parent");
        child = &parent->Add("child");
        child->AddComponent<Recorder>(&log);
        // Switching the parent off inside the builder means the child's component is never active
        // while the scene loads, so not even Awake may run.
        parent->SetActive(false);
    });
    EXPECT_TRUE(log.empty()) << "an inactive subtree does not wake";
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
    // Awake and OnEnable ran inside SetActive; Start waits for a frame.
    t.Frame();
    EXPECT_EQ(log.back(), "start");
    parent->SetActive(false);
    EXPECT_EQ(log.back(), "disable");
    // Switched off while the parent is off too, so the parent's return must add nothing: an
    // "enable" would then be the last entry.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(log.back(), "disable") << "the child itself is still inactive";
    parent->Destroy();
    EXPECT_NE(log.back(), "destroy") << "destruction waits for the end of the frame";
    t.Frame();
    EXPECT_EQ(log.back(), "destroy");
}

TEST(NodeTree, SceneSwitchDestroysTheOldTreeAndStartsTheNew) {
    std::vector<std::string> first, second;  // outlive the engine, whose teardown still reports
    qvtest::TestEngine t;
    t.engine().scenes().Register("One", 1,
                                 [&](qv::Node& root) { root.AddComponent<Recorder>(&first); });
    t.engine().scenes().Register("Two", 2,
                                 [&](qv::Node& root) { root.AddComponent<Recorder>(&second); });
    t.engine().scenes().LoadScene(1);
    t.Frame();
    EXPECT_EQ(t.engine().scenes().activeSceneName(), "One");
    EXPECT_EQ(first, (std::vector<std::string>{"awake", "enable", "start"}));
    auto op = t.engine().scenes().LoadSceneAsync("Two");
    ASSERT_TRUE(op);
    // While this is false the load may run but not finish: after ten frames the progress stands at
    // 0.9 and scene One is still active.
    op->allowSceneActivation = false;
    t.Frames(10);
    EXPECT_EQ(t.engine().scenes().activeSceneBuildIndex(), 1) << "the switch is held";
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    op->allowSceneActivation = true;
    t.Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(t.engine().scenes().activeSceneName(), "Two");
    EXPECT_EQ(first.back(), "destroy");
    EXPECT_EQ(second.back(), "start");
}

TEST(NodeTree, CloneCopiesContentButNotBehaviour) {
    qv::Node templ("cell", qv::NodeKind::Button);
    templ.text.value = "A";
    templ.visual.color = {1, 2, 3, 4};
    templ.Add("corner", qv::NodeKind::Label).text.value = "7";
    std::vector<std::string> log;
    templ.AddComponent<Recorder>(&log);
    // The copy takes the whole subtree, the corner label included, but no components, so whoever
    // clones a template has to attach the behaviour to the copy.
    auto copy = templ.Clone();
    EXPECT_EQ(copy->text.value, "A");
    EXPECT_EQ(copy->visual.color, (qv::Color{1, 2, 3, 4}));
    EXPECT_EQ(copy->Find("corner")->text.value, "7");
    EXPECT_TRUE(copy->components().empty());
}

TEST(NodeTree, PointerPressesTheTopmostControlAndBlockersStopIt) {
    qvtest::TestEngine t;
    int below = 0, above = 0;
    qv::Node* blocker = nullptr;
    qv::Node* button = nullptr;
    t.Load("P", [&](qv::Node& root) {
        button = &root.Add("below", qv::NodeKind::Button);
        button->size = {200, 200};
        button->control.onClick = [&] { ++below; };
        blocker = &root.Add("blocker");
        // The blocker spans the whole 1080 by 1920 canvas and sits between the two buttons, as
        // later siblings lie on top. It starts inactive so that the first tap proves the lower
        // button works at all.
        blocker->size = {1080, 1920};
        blocker->blocksPointer = true;
        blocker->SetActive(false);
        qv::Node& top = root.Add("above", qv::NodeKind::Button);
        top.localPosition = {0, 500};
        top.size = {200, 200};
        top.control.onClick = [&] { ++above; };
    });
    t.TapAt({0, 0});
    EXPECT_EQ(below, 1);
    blocker->SetActive(true);
    t.TapAt({0, 0});
    EXPECT_EQ(below, 1) << "a blocker swallows the press";
    t.TapAt({0, 500});
    EXPECT_EQ(above, 1) << "a control above the blocker still works";

    // Press inside, release outside: no click.
    blocker->SetActive(false);
    auto& input = t.engine().input();
    // Each pointer step gets its own frame, so the press is taken up before the pointer leaves. At
    // x = 400 it is well outside the 200 wide button, and the count stays at 1 from the first tap.
    input.PointerDown(input.CanvasToScreen({0, 0}));
    t.Frame();
    input.PointerMove(input.CanvasToScreen({400, 0}));
    t.Frame();
    input.PointerUp(input.CanvasToScreen({400, 0}));
    t.Frame();
    EXPECT_EQ(below, 1);
}

TEST(NodeTree, ScreenAndCanvasAgreeWhenLetterboxed) {
    qv::Input input;
    // The 1080 by 1920 canvas is scaled by 1000 / 1920 to fit the height, which makes it 562.5
    // wide and leaves bars of 218.75 on each side. Canvas x = -540 therefore lands on screen x =
    // 218.75, and the centre on 500.
    input.SetScreenSize({1000, 1000});  // wider than 9:16: bars left and right
    const qv::Vec2 corner = input.ScreenToCanvas(input.CanvasToScreen({-540, 960}));
    EXPECT_NEAR(corner.x, -540, 1e-3);
    EXPECT_NEAR(corner.y, 960, 1e-3);
    EXPECT_NEAR(input.CanvasToScreen({0, 0}).x, 500, 1e-3);
    // Canvas y grows upwards from the centre while screen y grows downwards, so the top edge at
    // 960 maps to 0.
    EXPECT_NEAR(input.CanvasToScreen({0, 960}).y, 0, 1e-3);
}

TEST(NodeTree, TweensMoveAndFadeOnGameTime) {
    qvtest::TestEngine t;
    qv::Node* n = nullptr;
    t.Load("T", [&](qv::Node& root) { n = &root.Add("n"); });
    bool done = false;
    t.engine().tweens().MoveLocal(*n, {0, 0}, {100, 0}, 0.5, [&] { done = true; });
    t.engine().tweens().Fade(*n, 1, 0, 0.4);
    // Half of the move's 0.5 s has passed, where a linear tween would stand at about 50; being
    // past that shows the easing.
    t.Seconds(0.25);
    EXPECT_GT(n->localPosition.x, 50) << "eases out";
    EXPECT_LT(n->localPosition.x, 100);
    // The total of 0.55 s is beyond both durations, so both tweens must rest exactly on their end
    // values.
    t.Seconds(0.3);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(n->localPosition.x, 100);
    EXPECT_FLOAT_EQ(n->alpha, 0);
}

}  // namespace
