// The run's theme, each scene's theme painter and the audio manager's start-up, on the headless
// engine (their behaviour does not depend on the window).
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/ThemeController.h"
#include "session/ThemeManager.h"
#include "tests/support/TestEngine.h"
#include "ui/Sprites.h"

namespace {

// Each test gets a new fixture, and with it a new engine, preferences and audio record.
class ThemeTest : public ::testing::Test {
  protected:
    qvtest::TestEngine t;
    qv::Node& persistent() { return t.engine().persistentRoot(); }
};

TEST_F(ThemeTest, FreshInstallRunsTheFirstThemeWithoutStoringIt) {
    ThemeManager* manager = ThemeManager::Ensure(persistent());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->currentTheme, "Theme1");
    EXPECT_EQ(GameManager::Main().currentTheme, "Theme1");
    // The default is held in memory only. The key stays absent, so a player who never chose can
    // still be told from one who chose Theme1.
    EXPECT_FALSE(t.prefs.HasKey("ChoosenTheme"));
}

TEST_F(ThemeTest, StoredChoiceIsTheRunsThemeFromTheStart) {
    // Stored before Ensure, because the manager has to pick up the choice as it is created.
    t.prefs.SetString("ChoosenTheme", "Theme2");
    ThemeManager::Ensure(persistent());
    EXPECT_EQ(GameManager::Main().currentTheme, "Theme2");
}

TEST_F(ThemeTest, SetThemeStoresTheChoiceAndSetsBothCopies) {
    ThemeManager* manager = ThemeManager::Ensure(persistent());
    // The theme lives in three places, the preference, the manager and GameManager, and one call
    // must keep them in step.
    manager->SetTheme("Theme2");
    EXPECT_EQ(t.prefs.GetString("ChoosenTheme"), "Theme2");
    EXPECT_EQ(manager->currentTheme, "Theme2");
    EXPECT_EQ(GameManager::Main().currentTheme, "Theme2");
    manager->SetTheme("Theme1");
    EXPECT_EQ(t.prefs.GetString("ChoosenTheme"), "Theme1");
}

TEST_F(ThemeTest, ALaterDuplicateRemovesItself) {
    ThemeManager* first = ThemeManager::Ensure(persistent());
    // Added directly, going round Ensure, which would only hand back the first manager.
    persistent().Add("second").AddComponent<ThemeManager>();
    EXPECT_EQ(ThemeManager::Ensure(persistent()), first);
    // The duplicate is looked for only after a frame has run. Its whole node must be gone by then,
    // not just the component.
    t.Frame();
    EXPECT_EQ(persistent().Find("second"), nullptr);
    EXPECT_EQ(ThemeManager::Instance(), first);
    size_t managers = 0;
    for (const auto& child : persistent().children())
        if (child->GetComponent<ThemeManager>()) ++managers;
    EXPECT_EQ(managers, 1u);
}

// Plain pointers into a node tree that owns what they point to; they are good only as long as that
// tree lives.
struct Painted {
    qv::Node* back;
    qv::Node* front;
    qv::Node* white;
    qv::Node* pan;
    qv::Node* iconV;
    qv::Node* iconH;
    ThemeController* controller;
};

Painted BuildThemed(qv::Node& root) {
    Painted p{};
    // The node's address is kept while further children are added, so this relies on nodes not
    // moving when their parent gains another.
    auto image = [&](const char* name, qv::Color c) {
        qv::Node& n = root.Add(name);
        n.visual.color = c;
        return &n;
    };
    // The starting alphas 128, 77 and 10 are neither 0 nor 255, the two values a theme sets, so a
    // node left unpainted shows up in the checks. The differing colours show whether painting
    // disturbs them.
    p.back = image("background", {10, 20, 30, 255});
    p.front = image("foreground", {200, 100, 50, 128});
    p.white = image("whiteBg", {255, 255, 255, 77});
    p.pan = image("panBack", {90, 90, 200, 10});
    p.iconV = image("iconV", qv::Color::White());
    p.iconH = image("iconH", qv::Color::White());
    p.controller = &root.AddComponent<ThemeController>();
    p.controller->backImage = p.back;
    p.controller->frontImage = p.front;
    p.controller->imgWhiteBg = p.white;
    p.controller->imgPan = p.pan;
    p.controller->iconV = p.iconV;
    p.controller->iconH = p.iconH;
    // The first sprite of each pair is for Theme1 and the second for Theme2.
    p.controller->video = {"icon:video", "icon:play"};
    p.controller->hint = {"icon:hint", "icon:star"};
    return p;
}

TEST_F(ThemeTest, ControllerPaintsEachTheme) {
    struct Case {
        const char* theme;
        qv::Color back;
        std::uint8_t alpha;
        const char* video;
        const char* hint;
    };
    // Only Theme2 is told apart: an unknown name gets the same grey, zero alpha and first icons as
    // Theme1.
    const Case cases[] = {
        {"Theme2", ThemeController::kBlack, 255, "icon:play", "icon:star"},
        {"Theme1", ThemeController::kGrey, 0, "icon:video", "icon:hint"},
        {"SomethingElse", ThemeController::kGrey, 0, "icon:video", "icon:hint"},
    };
    for (const Case& c : cases) {
        // A new tree for each case, so nothing painted by the case before can make this one pass.
        qv::Node root("root");
        Painted p = BuildThemed(root);
        p.controller->Paint(c.theme);
        EXPECT_EQ(p.back->visual.color, c.back) << c.theme;
        // Alpha changes; colours are kept.
        EXPECT_EQ(p.front->visual.color, (qv::Color{200, 100, 50, c.alpha})) << c.theme;
        EXPECT_EQ(p.white->visual.color, (qv::Color{255, 255, 255, c.alpha})) << c.theme;
        EXPECT_EQ(p.pan->visual.color, (qv::Color{90, 90, 200, c.alpha})) << c.theme;
        EXPECT_EQ(p.iconV->visual.sprite, c.video) << c.theme;
        EXPECT_EQ(p.iconH->visual.sprite, c.hint) << c.theme;
    }
}

TEST_F(ThemeTest, ControllerWithUnsetFieldsPaintsWhatItHas) {
    qv::Node root("root");
    ThemeController& controller = root.AddComponent<ThemeController>();
    // The sprite pairs come with defaults, while the node pointers stay unset; Paint must
    // therefore test each pointer before using it.
    EXPECT_EQ(controller.video[0], Sprites::Video);
    EXPECT_EQ(controller.hint[1], Sprites::Hint);
    controller.Paint("Theme2");  // nothing set: nothing happens
}

TEST_F(ThemeTest, SceneStartPaintsWithTheRunsThemeAndPicksItsMusic) {
    // The audio manager is put in place by hand before the first scene loads, since the scene's
    // start picks its music through it.
    persistent().Add("AudioManager").AddComponent<AudioManager>();
    t.prefs.SetString("ChoosenTheme", "Theme2");
    Painted painted{};
    // The last argument is the build index, which decides the music: 2 gives the game clip, 1 the
    // menu clip. The builder refills `painted`, so its pointers belong to the newest scene.
    t.Load(
        "library", [&](qv::Node& root) { painted = BuildThemed(root); }, 2);
    t.Frame();
    EXPECT_NE(ThemeManager::Instance(), nullptr);  // made on demand
    EXPECT_EQ(painted.back->visual.color, ThemeController::kBlack);
    EXPECT_EQ(t.audio.CurrentClip(AudioManager::bgMusic), AudioManager::Instance()->gameSceneClip);

    t.Load(
        "Home", [&](qv::Node& root) { painted = BuildThemed(root); }, 1);
    t.Frame();
    EXPECT_EQ(t.audio.CurrentClip(AudioManager::bgMusic), AudioManager::Instance()->menuScreenclip);

    // The menu clip is playing at this point, so a switch to the game clip or to silence would be
    // noticed.
    t.Load(
        "InGame", [&](qv::Node& root) { painted = BuildThemed(root); }, -1);
    t.Frame();  // a scene without a build index keeps the music
    EXPECT_EQ(t.audio.CurrentClip(AudioManager::bgMusic), AudioManager::Instance()->menuScreenclip);
}

// --- audio manager

class AudioManagerTest : public ::testing::Test {
  protected:
    // Runs one frame so that the manager's start-up has happened before the test goes on. Stored
    // switches must be set before this call to have an effect. The node tree owns the manager, so
    // the reference lasts as long as the engine does.
    AudioManager& Start() {
        AudioManager& a =
            t.engine().persistentRoot().Add("AudioManager").AddComponent<AudioManager>();
        t.Frame();
        return a;
    }
    qvtest::TestEngine t;
};

TEST_F(AudioManagerTest, FreshInstallHasSoundOnAndMusicOff) {
    Start();
    // The fallback of -1 tells a stored 0 from a missing key: unlike the theme, both switches are
    // written on the first run.
    EXPECT_EQ(t.prefs.GetInt("MusicState", -1), 0);
    EXPECT_EQ(t.prefs.GetInt("SoundState", -1), 1);
    EXPECT_TRUE(t.audio.IsMuted(AudioManager::bgMusic));
    EXPECT_FALSE(t.audio.IsMuted(AudioManager::uiTap));
}

TEST_F(AudioManagerTest, StoredSwitchesAreApplied) {
    // Both values are the reverse of a fresh install's, so defaults cannot pass for stored ones.
    t.prefs.SetInt("MusicState", 1);
    t.prefs.SetInt("SoundState", 0);
    Start();
    EXPECT_FALSE(t.audio.IsMuted(AudioManager::bgMusic));
    EXPECT_TRUE(t.audio.IsMuted(AudioManager::uiTap));
}

TEST_F(AudioManagerTest, OnlyTheTapChannelFollowsTheSoundSwitch) {
    AudioManager& a = Start();
    a.SetSound(false);
    a.UiTapSound();
    a.WordComplete();
    // Muted plays are recorded too, in call order. Exactly two entries also means that start-up
    // itself played nothing.
    ASSERT_EQ(t.audio.plays().size(), 2u);
    EXPECT_TRUE(t.audio.plays()[0].muted);   // tap: silent
    EXPECT_FALSE(t.audio.plays()[1].muted);  // word sound: plays regardless
    EXPECT_EQ(t.audio.plays()[1].channel, AudioManager::btnSelected);
    EXPECT_EQ(t.audio.plays()[1].clip, a.wordEnd);
}

TEST_F(AudioManagerTest, ChoosingTheMusicAgainRestartsIt) {
    AudioManager& a = Start();
    // Build index 2 makes ChooseBgm pick the game clip. The scene is empty, with no theme
    // controller to choose music by itself, so only the two calls below count.
    t.Load(
        "library", [](qv::Node&) {}, 2);
    a.ChooseBgm();
    a.ChooseBgm();
    int starts = 0;
    for (const auto& p : t.audio.plays())
        if (p.channel == AudioManager::bgMusic && p.clip == a.gameSceneClip) ++starts;
    // Skipping a clip that is already playing would give 1 here. Music is off on a fresh install,
    // but starts on a muted channel still count.
    EXPECT_EQ(starts, 2);
}

}  // namespace
