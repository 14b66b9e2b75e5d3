// The settings screen on the home scene: switches, the theme purchase, the account button, the
// tutorial and the back key.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Audio.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "tests/session/HomeFixture.h"
#include "ui/BackButtonManager.h"

namespace qvtest {
namespace {

using Type = BackButtonManager::ScreenType;

class SettingsTest : public HomeFixture {
  protected:
    // The home screen of a guest (or of a social player) with the settings open.
    void OpenSettings(bool guest = true, int coins = 1250) {
        // Comes before the two handlers below, which replace the fixed answers with ones that
        // follow the running balance.
        AnswerGuest(coins);
        // The handlers capture their own copy of the pointer. They live in the base class's api,
        // which is destroyed after this member, so the shared count keeps the number alive for
        // them.
        balance = std::make_shared<int>(coins);
        api.answers["user.getDetail"] = [b = balance](const std::string&) {
            return FakeApi::Detail(7, *b);
        };
        // The coin parameter is signed: a purchase sends -1000, which turns a balance of 1000 into
        // 0. The next user.getDetail then reports the same total.
        api.answers["coin.update"] = [b = balance](const std::string& url) {
            *b += std::stoi(FakeApi::Param(url, "coin"));
            return FakeApi::Ok(R"({"user_id":7,"coin":-1000,"total_coin":)" + std::to_string(*b) +
                               "}");
        };
        if (guest) {
            Prefs::Set(PrefKeys::guestUser, "Guest");
        } else {
            // Only a social player can get the challenge prompt. Without the stored sum it would
            // open for a fresh player, whose sum is 0, and set DontTakeTouch before the settings
            // button is tapped.
            Prefs::Delete(PrefKeys::guestUser);
            Prefs::Set(PrefKeys::isFacebookLoggedIn, 1);
            Prefs::Set(PrefKeys::CLEVELS, 0);  // the challenge prompt was shown already
        }
        GameManager::Main().isGameBegin = 1;
        LoadHome();
        Settle();
        Tap("OnClick:2");
        Settle();
        // A failed ASSERT leaves only this helper, not the test that called it, and it compiles
        // only in a function returning void.
        ASSERT_TRUE(IsActive("SettingsScreen"));
    }
    // Needs a loaded home scene, since the instance is used without a null check. The last entry
    // is the one the back key acts on first.
    std::vector<Type> BackList() const { return BackButtonManager::Instance()->screenList; }
    std::shared_ptr<int> balance;
};

TEST_F(SettingsTest, AFreshInstallShowsSoundOnMusicOffRookieAndTheFirstTheme) {
    OpenSettings();
    EXPECT_EQ(Prefs::Get(PrefKeys::SoundState), 1);
    EXPECT_EQ(Prefs::Get(PrefKeys::MusicState), 0);
    EXPECT_EQ(Prefs::Get(PrefKeys::ChoosenTheme), "Theme1");
    EXPECT_TRUE(Active("soundButton")->control.isOn);
    EXPECT_FALSE(Active("musicBtn")->control.isOn);
    // For these two switches "on" means the default, Rookie and the first theme. Choosing Hard or
    // the second theme therefore turns the control off.
    EXPECT_TRUE(Active("difficultyLevelBtn")->control.isOn);
    EXPECT_TRUE(Active("themeBtn")->control.isOn);
    EXPECT_TRUE(IsActive("soundOnText"));
    EXPECT_TRUE(IsActive("musicOffToggle"));
    EXPECT_FALSE(IsActive("hardToggle"));
    EXPECT_FALSE(IsActive("theme2Toggle"));
    EXPECT_TRUE(IsActive("lockTheme2"));
    EXPECT_EQ(Text("description"), "Descriptions are shown in Rookie mode");
    EXPECT_EQ(Text("version"), "version : 1.3.5.016");
    EXPECT_EQ(Text("logOutBtn"), "log in");
    EXPECT_EQ(BackList(), (std::vector<Type>{Type::home, Type::settings}));
}

TEST_F(SettingsTest, EachSwitchWritesItsKeyAndItsIndicatorsFollow) {
    OpenSettings();
    Tap("soundButton");
    EXPECT_EQ(Prefs::Get(PrefKeys::SoundState), 0);
    // The two switches act on separate sources: sound mutes "uiTap", music unmutes "bgMusic".
    EXPECT_TRUE(t.audio.IsMuted("uiTap"));
    EXPECT_TRUE(IsActive("soundOffToggle"));
    EXPECT_FALSE(IsActive("soundOnText"));
    Tap("musicBtn");
    EXPECT_EQ(Prefs::Get(PrefKeys::MusicState), 1);
    EXPECT_FALSE(t.audio.IsMuted("bgMusic"));
    EXPECT_EQ(t.audio.CurrentClip("bgMusic"), "menu-music");
    EXPECT_TRUE(IsActive("musicOnText"));
    Tap("difficultyLevelBtn");
    EXPECT_EQ(Prefs::Get(PrefKeys::difficulty), 1);
    EXPECT_TRUE(IsActive("hardToggle"));
    EXPECT_EQ(Text("description"), "Descriptions are not shown in Hard mode");
    // Shown again, the screen reads the stored switches.
    Tap("OnBackButtonPressed");
    t.Frames(2);
    EXPECT_FALSE(IsActive("SettingsScreen"));
    // Closing the settings must leave this at 1; at 0 the next load of Home would go through the
    // start-up decision again.
    EXPECT_EQ(GameManager::Main().isGameBegin, 1);
    Tap("OnClick:2");
    // Each expected state is the reverse of a fresh install's, so defaults shown instead of the
    // stored values would fail here.
    EXPECT_FALSE(Active("soundButton")->control.isOn);
    EXPECT_TRUE(Active("musicBtn")->control.isOn);
    EXPECT_FALSE(Active("difficultyLevelBtn")->control.isOn);
}

TEST_F(SettingsTest, TheSecondThemeIsBoughtOnceWithEnoughCoins) {
    struct Case {
        int coins;
        bool bought;
    };
    // The two sides of the price of 1000: one coin short is refused, the exact amount is enough
    // and leaves 0.
    for (const Case c : {Case{999, false}, Case{1000, true}}) {
        SCOPED_TRACE(c.coins);
        // The cases share one fixture, so the purchase mark and the theme are put back, the latter
        // both in the preferences and in the running GameManager.
        Prefs::Delete(PrefKeys::SecondThemeOpened);
        Prefs::Set(PrefKeys::ChoosenTheme, "Theme1");
        GameManager::Main().currentTheme = "Theme1";
        api.urls.clear();
        OpenSettings(true, c.coins);
        Tap("themeBtn");
        ASSERT_TRUE(IsActive("confirmPurchasePanel"));
        EXPECT_TRUE(Active("themeBtn")->control.isOn);  // back on the theme in use
        EXPECT_EQ(BackList().back(), Type::ThemeConfirmPopUp);
        Tap("Theme2Purchase");
        Settle();
        EXPECT_FALSE(IsActive("confirmPurchasePanel"));
        EXPECT_EQ(IsActive("successPanel"), c.bought);
        EXPECT_EQ(IsActive("failPanel"), !c.bought);
        EXPECT_EQ(Prefs::Get(PrefKeys::ChoosenTheme), c.bought ? "Theme2" : "Theme1");
        EXPECT_EQ(Prefs::Has(PrefKeys::SecondThemeOpened), c.bought);
        EXPECT_EQ(Active("themeBtn")->control.isOn, !c.bought);
        EXPECT_EQ(IsActive("lockTheme2"), !c.bought);
        // This is a copy of the calls made so far, which is why the check after the theme switches
        // asks the api again. With 999 coins no charge is sent at all. The ASSERT on the size
        // protects the reads of charges[0].
        const auto charges = api.Calls("coin.update");
        ASSERT_EQ(charges.size(), c.bought ? 1u : 0u);
        if (c.bought) {
            EXPECT_EQ(FakeApi::Param(charges[0], "type"), "1");
            EXPECT_EQ(FakeApi::Param(charges[0], "coin"), "-1000");
            EXPECT_EQ(*balance, 0);
            EXPECT_EQ(Text("scoreText"), "0");
        }
        // Its panel closes by the back key.
        t.Back();
        EXPECT_FALSE(IsActive("successPanel"));
        EXPECT_FALSE(IsActive("failPanel"));
        EXPECT_EQ(BackList(), (std::vector<Type>{Type::home, Type::settings}));
        if (!c.bought) continue;
        // Switching between the themes afterwards costs nothing.
        Tap("themeBtn");
        EXPECT_EQ(Prefs::Get(PrefKeys::ChoosenTheme), "Theme1");
        Tap("themeBtn");
        Settle();
        EXPECT_FALSE(IsActive("confirmPurchasePanel"));
        EXPECT_EQ(Prefs::Get(PrefKeys::ChoosenTheme), "Theme2");
        EXPECT_EQ(GameManager::Main().currentTheme, "Theme2");
        // The log was not cleared after the purchase, so the one call counted is the purchase
        // itself.
        EXPECT_EQ(api.Calls("coin.update").size(), 1u);
        // The scene repaints at once: the dark layer is opaque in the second theme.
        EXPECT_EQ(Active("foreground")->visual.color.a, 255);
    }
}

TEST_F(SettingsTest, TheBackKeyClosesTheInfoPanelBeforeTheScreen) {
    OpenSettings();
    Tap("OnClickInfo");
    ASSERT_TRUE(IsActive("infoPanel"));
    t.Back();
    EXPECT_FALSE(IsActive("infoPanel"));
    EXPECT_TRUE(IsActive("SettingsScreen"));
    Tap("OnClickInfo");
    Tap("infoPanel");  // any touch closes it
    EXPECT_FALSE(IsActive("infoPanel"));
    // With the info panel gone the same key closes the settings, and the press after that finds
    // only the home entry and asks about leaving.
    t.Back();
    EXPECT_FALSE(IsActive("SettingsScreen"));
    EXPECT_EQ(BackList(), std::vector<Type>{Type::home});
    t.Back();
    EXPECT_TRUE(IsActive("exitPanel"));
}

TEST_F(SettingsTest, AGuestsLogInButtonReturnsToTheLoginScreenWithoutTheNetwork) {
    OpenSettings(true);
    // Goes offline only after the settings are open, so that the log-in button alone runs without
    // a network. The results are checked with no Settle, as this path waits for no answer.
    api.online = false;
    Tap("HandleLoginLogout");
    EXPECT_TRUE(IsActive("LoginPanel"));
    EXPECT_FALSE(IsActive("SettingsScreen"));
    EXPECT_FALSE(IsActive("HomePanel"));
    for (const auto key : {PrefKeys::guestUser, PrefKeys::userId, PrefKeys::accessToken})
        EXPECT_FALSE(Prefs::Has(key)) << key.name;
    EXPECT_EQ(Prefs::Get(PrefKeys::isFacebookLoggedIn), 0);
}

TEST_F(SettingsTest, ASocialPlayersLogOutNeedsTheNetwork) {
    OpenSettings(false);
    // Two separate keys that differ only in case, one holding text and one a number. Both are
    // filled here so that their absence after the log-out proves something.
    Prefs::Set(PrefKeys::userId, "7");
    Prefs::Set(PrefKeys::userID, 7);
    EXPECT_EQ(Text("logOutBtn"), "log out");
    api.online = false;
    Tap("HandleLoginLogout");
    Settle();
    EXPECT_TRUE(IsActive("NoConnectionManager"));
    // The refused attempt must leave the player signed in, so that the second tap, once online,
    // still has a session to end.
    EXPECT_EQ(Prefs::Get(PrefKeys::isFacebookLoggedIn), 1);
    Tap("NoConnectionManager/OnCloseClick");
    t.Frames(2);
    api.online = true;
    Tap("HandleLoginLogout");
    Settle();
    EXPECT_EQ(Prefs::Get(PrefKeys::isFacebookLoggedIn), 0);
    EXPECT_FALSE(Prefs::Has(PrefKeys::userId));
    EXPECT_FALSE(Prefs::Has(PrefKeys::userID));
    EXPECT_EQ(GameManager::Main().isGameBegin, 0);
    EXPECT_TRUE(IsActive("LoginPanel"));  // Home again, at the start-up decision
}

TEST_F(SettingsTest, TheTutorialButtonOpensTheLibraryOnline) {
    OpenSettings();
    // This key and the maths flag start as the opposite of what a successful tap leaves, so both
    // checks at the end show a real change.
    Prefs::Set(PrefKeys::TutorialPlayer, "true");
    GameManager::Main().choosenMathsLevel = true;
    api.online = false;
    Tap("OpenTutorial");
    Settle();
    EXPECT_TRUE(IsActive("NoConnectionManager"));
    EXPECT_EQ(scene(), "Home");
    // Offline the button must change nothing: the key is still there and the scene is still Home.
    EXPECT_TRUE(Prefs::Has(PrefKeys::TutorialPlayer));
    Tap("NoConnectionManager/OnCloseClick");
    t.Frames(2);
    api.online = true;
    Tap("OpenTutorial");
    Settle();
    EXPECT_EQ(scene(), "library");
    EXPECT_FALSE(GameManager::Main().choosenMathsLevel);
    // The next display of Home uses this flag to reopen the settings, and clears it so that it
    // happens once.
    EXPECT_TRUE(GameManager::Main().returnToSettings);
    EXPECT_EQ(Prefs::Get(PrefKeys::SettingsTutorial), "true");
    EXPECT_FALSE(Prefs::Has(PrefKeys::TutorialPlayer));
}

}  // namespace
}  // namespace qvtest
