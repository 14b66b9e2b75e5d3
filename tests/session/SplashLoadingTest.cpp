// The splash fade and the start-up loading overlay.
#include <gtest/gtest.h>

#include "app/scenes/Scenes.h"
#include "platform/Node.h"
#include "session/LoadingScene.h"
#include "session/PreferenceKeys.h"
#include "tests/support/TestEngine.h"
#include "ui/Widgets.h"

namespace qvtest {
namespace {

// Runs the start-up screens frame by frame on a headless engine and reads alpha, fill and active
// flags back from the nodes. Scenes are registered under a name and then loaded, and the builder
// lambda hands its node pointers out to the test body. The choice of tip is a static function, so
// it is checked without an engine.
TEST(SplashTest, FadesInForSeventeenFramesThenLoadsHomeAsynchronously) {
    TestEngine t;
    int homeLoads = 0;
    t.engine().scenes().Register("Home", 1, [&](qv::Node&) { ++homeLoads; });
    t.Load("Splash", BuildSplashScene, 0);
    EXPECT_EQ(Prefs::Get(PrefKeys::gameStarted), 0);
    EXPECT_TRUE(Prefs::Has(PrefKeys::gameStarted));
    EXPECT_EQ(t.engine().sceneRoot().Find("version")->text.value, "version : 1.3.5.016");
    qv::Node* group = t.engine().sceneRoot().Find("canvasGroup");
    EXPECT_FLOAT_EQ(group->alpha, 0);  // the group starts clear
    t.Frames(16);                      // the counter reads 0.96 after 16 steps
    // 0.80 after 16 steps is 0.05 a step, while the counter gains 0.96 / 16 = 0.06. The counter
    // therefore gets to 1 first, and Home starts loading before the group is fully opaque.
    EXPECT_NEAR(group->alpha, 0.80f, 1e-4);
    EXPECT_FALSE(t.engine().scenes().loading());
    t.Frame();  // 17th step: the counter reaches 1
    EXPECT_TRUE(t.engine().scenes().loading());
    EXPECT_EQ(homeLoads, 0);
    t.Frames(3);  // the asynchronous load reports progress, then switches
    EXPECT_EQ(homeLoads, 1);
    EXPECT_EQ(t.engine().scenes().activeSceneName(), "Home");
}

TEST(LoadingSceneTest, DrawsTheLastTipUnlessTheFirstDrawIsEightOrMore) {
    // Draws 8 to 10 keep the tip k; 1 to 7 ignore it. For example (8, 0) gives tip 0, but (7, 0)
    // gives kTipCount - 1.
    for (int r = 1; r <= 10; ++r)
        for (int k = 0; k < LoadingScene::kTipCount; ++k)
            EXPECT_EQ(LoadingScene::TipFor(r, k), r >= 8 ? k : LoadingScene::kTipCount - 1)
                << r << " " << k;
    for (const std::string& tip : DefaultLoadingTips())
        EXPECT_FALSE(tip.empty());
}

TEST(LoadingSceneTest, FillsTheBarInAHundredStepsAndHidesItself) {
    TestEngine t;
    qv::Node* overlay = nullptr;
    qv::Node* bar = nullptr;
    qv::Node* tips = nullptr;
    LoadingScene* loading = nullptr;
    t.Load("Test", [&](qv::Node& root) {
        overlay = &root.Add("LoadingScene");
        // Kept inactive while loader and tips are still unset; activation below fills in the tip
        // text before any frame has run.
        overlay->SetActive(false);
        bar = &ui::Panel(*overlay, "loader", {0, 0}, {800, 40}, ui::Palette::Primary);
        tips = &ui::Label(*overlay, "tips", "", {0, 100}, {800, 100}, 40);
        loading = &overlay->AddComponent<LoadingScene>();
        loading->loader = bar;
        loading->tips = tips;
    });
    overlay->SetActive(true);
    EXPECT_FLOAT_EQ(loading->maxValue, 100);
    EXPECT_FALSE(tips->text.value.empty());
    t.Frames(50);  // one step per frame at 60 frames a second
    EXPECT_GT(bar->visual.fillAmount, 0.4f);
    EXPECT_LT(bar->visual.fillAmount, 0.6f);
    EXPECT_TRUE(overlay->activeSelf());
    // 110 frames in all, ten more than the bar needs, so the value must stop at 100 and not run
    // past it.
    t.Frames(60);
    EXPECT_FLOAT_EQ(loading->value, 100);
    EXPECT_FLOAT_EQ(bar->visual.fillAmount, 1);
    EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace
}  // namespace qvtest
