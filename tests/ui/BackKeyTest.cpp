// Screens, popups and the back key: the screen manager's list, the back-key stack and its
// actions, the loading panel's limit and the connection popups.
#include <gtest/gtest.h>

#include "session/GameManager.h"
#include "tests/support/TestEngine.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"
#include "ui/NoInternetPopUp.h"
#include "ui/ScreenManager.h"
#include "ui/Widgets.h"

namespace {

using Type = BackButtonManager::ScreenType;

// A screen that counts how often it was enabled and registers a back-key type while shown.
class CountingScreen : public BaseUIScreen {
  public:
    explicit CountingScreen(Type type) : type_(type) {}
    int enabled = 0;
    int deviceBack = 0;
    // Runs on every show, including a show of a screen already visible, so each run adds one more
    // entry to the back-key list.
    void OnScreenEnabled() override {
        ++enabled;
        BackButtonManager::Instance()->RegisterScreen(type_);
    }
    void OnScreenDisabled() override {
        // Instance can give null, and then there is no list to take the entry from. Otherwise one
        // entry goes, the first of this type.
        if (auto* back = BackButtonManager::Instance()) back->RemoveScreen(type_);
    }
    // Only counts. The screen stays open and listed, so a test can tell which screen the screen
    // manager passed the key to.
    void DeviceBackButtonPressed() override { ++deviceBack; }

  private:
    Type type_;
};

// Each panel has a class of its own because the screen manager is asked for screens by type, as in
// ActivateScreen<HomePanel>.
class HomePanel : public CountingScreen {
  public:
    HomePanel() : CountingScreen(Type::home) {}
};
class FriendListPanel : public CountingScreen {
  public:
    FriendListPanel() : CountingScreen(Type::friends) {}
};
class WagerPanel : public CountingScreen {
  public:
    WagerPanel() : CountingScreen(Type::wager) {}
};
class SettingsScreen : public CountingScreen {
  public:
    SettingsScreen() : CountingScreen(Type::settings) {}
};

// Plain pointers into the loaded scene, which owns the nodes and components. They hold only until
// the next load, when BuildScene fills them again.
struct Scene {
    CommonScreens common;
    HomePanel* home = nullptr;
    FriendListPanel* friends = nullptr;
    WagerPanel* wager = nullptr;
    SettingsScreen* settings = nullptr;
    qv::Node* exit = nullptr;
    qv::Node* hint = nullptr;
    qv::Node* quit = nullptr;
};

template <class T>
T* AddCountingScreen(qv::Node& root, CommonScreens& common, const char* name, Type type) {
    qv::Node& node = root.Add(name);
    // Switched off before the component is added, so the screen starts hidden and a test decides
    // when it is first enabled.
    node.SetActive(false);
    T& screen = node.AddComponent<T>();
    AddScreen(common, screen);
    // Ties the back-key type to this node; AddScreen above makes the same screen known to the
    // screen manager. A screen needs both to be reached from either side.
    common.back->SetPanel(type, &node);
    return &screen;
}

// Runs on every load of the home scene, so it must set all of the Scene pointers; one left out
// would still point into the scene before.
void BuildScene(qv::Node& root, Scene& s) {
    s.common = BuildCommonScreens(root);
    s.home = AddCountingScreen<HomePanel>(root, s.common, "HomePanel", Type::home);
    s.friends =
        AddCountingScreen<FriendListPanel>(root, s.common, "FriendListPanel", Type::friends);
    s.wager = AddCountingScreen<WagerPanel>(root, s.common, "WagerPanel", Type::wager);
    s.settings =
        AddCountingScreen<SettingsScreen>(root, s.common, "SettingsScreen", Type::settings);
    // The three popups are bare nodes known to the back-key manager and not added as screens.
    // Tests therefore show them with SetActive and list them with RegisterScreen by hand.
    s.exit = &ui::Popup(root, "exitPanel", {600, 400});
    s.common.back->SetPanel(Type::onexit, s.exit);
    s.hint = &ui::Popup(root, "hintPopup", {600, 400});
    s.common.back->SetPanel(Type::hint, s.hint);
    s.quit = &ui::Popup(root, "challengeQuit", {600, 400});
    s.common.back->SetPanel(Type::challengeReject, s.quit);
    RaiseOverlay(s.common);
}

struct BackKeyTest : ::testing::Test {
    qvtest::TestEngine t;
    Scene s;
    void SetUp() override {
        // The builder is kept for later loads and writes to this fixture's s, which is how a test
        // that reloads the home scene sees the new screens.
        t.engine().scenes().Register("Home", 1, [this](qv::Node& root) { BuildScene(root, s); });
        t.engine().scenes().LoadScene(1);
        // Lets the load take effect; s must be filled before a test reads it.
        t.Frame();
    }
    // Looked up on each call and not stored, so after a reload it gives the new scene's manager.
    // The same goes for screens().
    BackButtonManager& back() { return *s.common.back; }
    ScreenManager& screens() { return *s.common.screens; }
};

// The list goes from {settings, hint} to {settings}, to empty, then to {onexit}, and the fourth
// key closes the leave question as well. Each key acts on the last entry alone.
TEST_F(BackKeyTest, ClosesTheMostRecentPanelThenAsksToLeave) {
    screens().ActivateScreen<SettingsScreen>();
    s.hint->SetActive(true);
    // Showing the node does not list it; without this entry the first key would close the settings
    // screen.
    back().RegisterScreen(Type::hint);
    GameManager::Main().openedPanels = true;

    t.Back();
    EXPECT_FALSE(s.hint->activeSelf());
    EXPECT_FALSE(GameManager::Main().openedPanels)
        << "closing the hint panel clears the modal flag";
    EXPECT_TRUE(s.settings->IsScreenEnabled());
    t.Back();
    EXPECT_FALSE(s.settings->IsScreenEnabled());
    EXPECT_TRUE(back().screenList.empty());
    t.Back();
    EXPECT_TRUE(s.exit->activeSelf()) << "with nothing open the back key asks to leave";
    // The question puts itself on the list, which gives the next key something to close.
    EXPECT_EQ(back().screenList, std::vector<Type>{Type::onexit});
    t.Back();
    EXPECT_FALSE(s.exit->activeSelf());
}

TEST_F(BackKeyTest, NothingHappensWhileAModalPanelOrABlockingPopupIsUp) {
    // Home is an entry that is not simply closed by the key: with it on top the leave question is
    // at stake, and openedPanels holds that back.
    screens().ActivateScreen<HomePanel>();
    GameManager::Main().openedPanels = true;
    t.Back();
    EXPECT_FALSE(s.exit->activeSelf()) << "home with a modal panel open: no leave question";

    GameManager::Main().openedPanels = false;
    screens().ActivateScreen<SettingsScreen>();
    // The popup raises DontTakeTouch while it is up. The settings screen beneath keeps its entry,
    // so the key works on it again once the flag drops.
    screens().ActivateScreen<NoInternetPopUp>();
    EXPECT_TRUE(GameManager::Main().DontTakeTouch);
    t.Back();
    EXPECT_TRUE(s.settings->IsScreenEnabled()) << "the back-key manager ignores the key";
    // Deactivate lowers the flag at once; no frame has to pass before the check.
    screens().GetScreen<NoInternetPopUp>()->Deactivate();
    EXPECT_FALSE(GameManager::Main().DontTakeTouch);
    t.Back();
    EXPECT_FALSE(s.settings->IsScreenEnabled());
}

TEST_F(BackKeyTest, InAChallengeTheEmptyListOffersToGiveUp) {
    // This flag decides which popup an empty list brings up: the quit question in a challenge, the
    // leave question otherwise.
    GameManager::Main().isChallengeMode = true;
    t.Back();
    EXPECT_TRUE(s.quit->activeSelf());
    EXPECT_FALSE(s.exit->activeSelf());
    GameManager::Main().openedPanels = true;
    GameManager::Main().DontTakeTouch = true;
    // The handler is called directly to check the closing action itself while both flags are set.
    // It hides the popup and clears both.
    back().OnBackKey();
    EXPECT_FALSE(s.quit->activeSelf());
    EXPECT_FALSE(GameManager::Main().openedPanels);
    EXPECT_FALSE(GameManager::Main().DontTakeTouch);
}

TEST_F(BackKeyTest, RegistrationIsAListWithRepeats) {
    // Removing from an empty list, or a type that is absent, changes nothing, so callers need not
    // check first.
    back().RemoveScreen(Type::wager);  // from an empty list
    EXPECT_TRUE(back().screenList.empty());
    back().RegisterScreen(Type::hint);
    back().RegisterScreen(Type::settings);
    back().RegisterScreen(Type::hint);
    back().RemoveScreen(Type::iap);  // absent
    EXPECT_EQ(back().screenList.size(), 3u);
    // {hint, settings, hint} becomes {settings, hint}. Taking the last occurrence would give
    // {hint, settings} and change what the next key closes.
    back().RemoveScreen(Type::hint);
    EXPECT_EQ(back().screenList, (std::vector<Type>{Type::settings, Type::hint}))
        << "the first occurrence goes";
    s.hint->SetActive(true);
    t.Back();
    EXPECT_EQ(back().screenList, std::vector<Type>{Type::settings});
    back().RegisterScreen(Type::hint);
    back().RegisterScreen(Type::hint);
    // Two registrations and one removal leave {settings, hint}, so a hidden popup can still have
    // an entry. A screen has to remove itself as often as it registers.
    back().RemoveScreen(Type::hint);
    s.hint->SetActive(true);
    t.Back();
    EXPECT_FALSE(s.hint->activeSelf()) << "the entry left behind acts again";
}

TEST_F(BackKeyTest, ShowingAShownScreenRunsItsEnableAgainWithoutListingItTwice) {
    screens().ActivateScreen<SettingsScreen>();
    screens().ActivateScreen<SettingsScreen>();
    // The enable hook runs for both calls, while the list of activated screens below holds the
    // screen once.
    EXPECT_EQ(s.settings->enabled, 2);
    EXPECT_EQ(std::count(screens().activatedScreens.begin(), screens().activatedScreens.end(),
                         static_cast<BaseUIScreen*>(s.settings)),
              1);
    // Hiding through the manager is delayed, so the screen still counts as enabled right after the
    // call.
    screens().DeactivateScreen<SettingsScreen>();
    EXPECT_TRUE(s.settings->IsScreenEnabled()) << "hidden one frame later";
    t.Frame();
    t.Frame();
    EXPECT_FALSE(s.settings->IsScreenEnabled());
    // Being last in activatedScreens does not mean being visible; code that reads this list must
    // ask IsScreenEnabled too.
    EXPECT_EQ(screens().activatedScreens.back(), s.settings) << "it stays listed";
}

TEST_F(BackKeyTest, TheScreenManagerHandsTheKeyToTheLastShownScreen) {
    screens().ActivateScreen<FriendListPanel>();
    screens().ActivateScreen<WagerPanel>();
    // One key press reaches the screen manager as well as the back-key manager. The former calls
    // DeviceBackButtonPressed on the screen shown last, here the wager panel, and on no screen
    // below it.
    t.Back();
    EXPECT_EQ(s.wager->deviceBack, 1);
    EXPECT_EQ(s.friends->deviceBack, 0);
}

TEST_F(BackKeyTest, LeavingTheTopicsDuringAChallengeReopensTheChallengeScreensAtHome) {
    GameManager::Main().isChallengeMode = true;
    // Makes the topics entry the top of the list, so the key takes its branch and not the one for
    // an empty list.
    back().RegisterScreen(Type::magazine);
    t.Back();  // the home scene is loaded again at the end of this frame
    EXPECT_FALSE(GameManager::Main().isChallengeMode);
    EXPECT_EQ(GameManager::Main().isGameBegin, 1);
    t.Frame();
    // GameManager outlives the reload, so returnToChallenge carries the request across it. It has
    // to be cleared once read, or a later visit to home would open the challenge screens again.
    EXPECT_FALSE(GameManager::Main().returnToChallenge) << "read and cleared by the new scene";
    // The magazine entry went with the old scene's manager. The order is that in which the new
    // screens were enabled, so the wager panel is the first one a key would act on.
    EXPECT_EQ(back().screenList, (std::vector<Type>{Type::home, Type::friends, Type::wager}))
        << "the new scene's list holds only what its screens registered";
    EXPECT_TRUE(s.home->IsScreenEnabled());
    EXPECT_TRUE(s.friends->IsScreenEnabled());
    EXPECT_TRUE(s.wager->IsScreenEnabled());
}

TEST_F(BackKeyTest, TheLoadingPanelGivesWayToTheNoInternetPopupAfterThirtySeconds) {
    ShowLoadingPanel();
    auto* loading = screens().GetScreen<LoadingPanel>();
    EXPECT_TRUE(GameManager::Main().openedPanels);
    t.Seconds(20);
    ShowLoadingPanel();  // shown again: the limit starts over
    // 49 seconds after the first show but only 29 after the second, so the panel is still up. The
    // next 1.1 seconds bring it to 30.1, past the limit.
    t.Seconds(29);
    EXPECT_TRUE(loading->IsScreenEnabled());
    t.Seconds(1.1);
    EXPECT_FALSE(loading->IsScreenEnabled());
    EXPECT_TRUE(screens().GetScreen<NoInternetPopUp>()->IsScreenEnabled());
    // The two flags change hands: the loading panel gives up openedPanels as it closes, and the
    // popup raises DontTakeTouch.
    EXPECT_FALSE(GameManager::Main().openedPanels);
    EXPECT_TRUE(GameManager::Main().DontTakeTouch);

    ShowLoadingPanel();
    HideLoadingPanel();
    // 31 seconds is longer than the limit, so a countdown left running after the hide would show
    // itself here.
    t.Seconds(31);
    EXPECT_FALSE(GameManager::Main().openedPanels) << "a hidden loading panel does not time out";
}

TEST_F(BackKeyTest, TheNoInternetCloseButtonReturnsHome) {
    screens().ActivateScreen<NoInternetPopUp>();
    qv::Node* close = t.engine().sceneRoot().FindPath("NoInternetPopUp/OnCloseClick");
    ASSERT_NE(close, nullptr);
    // The popup's own button must work while the popup has DontTakeTouch raised, or the player
    // could not leave it.
    t.Tap(*close);
    t.Frame();
    EXPECT_FALSE(GameManager::Main().DontTakeTouch);
    EXPECT_FALSE(screens().GetScreen<NoInternetPopUp>()->IsScreenEnabled());
}

}  // namespace
