// The home screen's buttons and the exit confirmation.
#include "session/HomeController.h"

#include "platform/Log.h"

#include "backend/ConnectionManager.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Preferences.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/HomePanel.h"
#include "session/PreferenceKeys.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"
#include "ui/NoConnectionManager.h"
#include "ui/ScreenManager.h"

namespace {

// OnClick turns a button index into a scene load or into a screen, mostly looked up by name
// through the ScreenManager. Friends and the own profile go through ShowWhenOnline, which covers
// Home with the loading panel and finishes in the callback of a connection check. ExitGame and
// CancelExit answer the exit confirmation, and preferences are saved on start and on pause or
// resume.
BaseUIScreen* FindScreen(std::string_view name) {
    ScreenManager* screens = ScreenManager::Instance();
    return screens ? screens->GetScreen(name) : nullptr;
}

void Activate(BaseUIScreen& screen) {
    if (ScreenManager* screens = ScreenManager::Instance()) screens->ActivateScreen(screen);
}

}  // namespace

void HomeController::Start() {
    engine().preferences().Save();
}

void HomeController::OnApplicationPause(bool) {
    // An app in the background may be stopped without notice.
    engine().preferences().Save();
}

void HomeController::ShowScreen(std::string_view name) {
    if (BaseUIScreen* screen = FindScreen(name))
        Activate(*screen);
    else
        qv::Log("Home has no screen " + std::string(name));  // a scene wired without it (tests)
}

void HomeController::ShowWhenOnline(std::string_view name, bool ownProfile) {
    // Tested before the loading panel goes up, so a missing screen is only logged and no panel is
    // left covering Home.
    if (!FindScreen(name)) {
        ShowScreen(name);
        return;
    }
    ShowLoadingPanel();
    // The callback may run after the caller's characters are gone, so it gets its own copy of the
    // name. It does not capture `this`, and so does not depend on the controller still existing.
    const std::string screenName(name);
    ConnectionManager::Get().CheckConnection([screenName, ownProfile](bool reachable) {
        // Looked up again rather than captured, because a pointer found before the check could
        // dangle after a scene change.
        BaseUIScreen* screen = FindScreen(screenName);
        if (!screen) return;  // the scene changed meanwhile
        if (!reachable) {
            HideLoadingPanel();
            if (ScreenManager* screens = ScreenManager::Instance())
                screens->ActivateScreen<NoConnectionManager>();
            return;
        }
        if (ownProfile) {
            // Set before the profile screen is activated, because the field may still select a
            // friend's profile from an earlier visit.
            GameManager::Main().profile = ProfileState::User;
            if (BaseUIScreen* homeScreen = FindScreen("HomePanel")) homeScreen->Deactivate();
        }
        Activate(*screen);
    });
}

void HomeController::OnClick(int index) {
    // Rejected before the tap sound, so an unknown index has no effect at all.
    if (index < 0 || index > 8) return;
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    switch (index) {
        case 0:
            // The word topics: the library shows the Maths cards only while this is set.
            gm.choosenMathsLevel = false;
            engine().scenes().LoadScene("library");
            return;
        case 1:
            gm.choosenMathsLevel = true;
            engine().scenes().LoadScene("library");
            return;
        case 2:
            // Settings is reached through its wired node instead of by name; with no node, or no
            // screen component on it, the press ends after the tap sound.
            if (settingScreen)
                if (auto* screen = settingScreen->GetComponent<BaseUIScreen>()) Activate(*screen);
            return;
        case 3:
            ShowWhenOnline("FriendListPanel", false);
            return;
        case 4:
            ShowScreen("notificationPanel");
            return;
        case 5:
            ShowScreen("NativeShareHandler");
            return;
        case 6:
            ShowWhenOnline("ProfilePanel", true);
            return;
        case 7:
            // A logged-in player goes to the friends screen without the connection check that
            // index 3 makes. Home is deactivated only after the friends screen has been found, so
            // a missing screen leaves Home in place.
            if (Prefs::Get(PrefKeys::isFacebookLoggedIn) == 1) {
                if (BaseUIScreen* friends = FindScreen("FriendListPanel")) {
                    if (BaseUIScreen* homeScreen = FindScreen("HomePanel"))
                        homeScreen->Deactivate();
                    Activate(*friends);
                }
            } else {
                ShowScreen("FacebookConfirmationPopup");
            }
            return;
        case 8:
            ShowScreen("IAPPanel");
            return;
        default:
            return;
    }
}

void HomeController::ExitGame() {
    PlayTapSound();
    // Quitting at once would cut off the tap sound just started; the delay gives it 0.2 seconds.
    Invoke("Quit", kQuitDelay, [this] {
        if (exitPanel) exitPanel->SetActive(false);
        engine().Quit();
    });
}

void HomeController::CancelExit() {
    PlayTapSound();
    if (exitPanel) exitPanel->SetActive(false);
    // The confirmation's entry is withdrawn along with the panel, so the back key does not go on
    // treating it as open.
    if (auto* back = BackButtonManager::Instance())
        back->RemoveScreen(BackButtonManager::ScreenType::onexit);
}
