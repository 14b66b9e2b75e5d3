// The signed-out popup.
#include "backend/HandleAuth.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/ScreenManager.h"
#include "ui/Widgets.h"

// Signs the player out once the stored login is refused. BuildHandleAuth creates the popup and
// registers it, ShowHandleAuth finds it through the scene's screen manager, and the button leads
// here. The stored login is deleted before the scene loads, so the new scene starts without it.
void HandleAuth::OnClickExit() {
    PlayTapSound();
    Prefs::Delete(PrefKeys::guestUser);
    Prefs::Delete(PrefKeys::fbAccessToken);
    Prefs::Delete(PrefKeys::UserName);
    // BaseService reads this key and accessToken afresh for each authenticated list, so later
    // calls no longer carry the old login.
    Prefs::Delete(PrefKeys::userId);
    Prefs::Delete(PrefKeys::accessToken);
    Prefs::Set(PrefKeys::isFacebookLoggedIn, 0);
    GameManager::Main().isGameBegin = 0;
    engine().scenes().LoadScene(1);  // "Home"
}

void ShowHandleAuth() {
    ScreenManager* screens = ScreenManager::Instance();
    if (!screens || !screens->GetScreen<HandleAuth>()) {
        qv::Log("HandleAuth: this scene has no signed-out popup");
        return;
    }
    screens->ActivateScreen<HandleAuth>();
}

qv::Node& BuildHandleAuth(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "HandleAuth", {860, 640}, "Signed out");
    qv::Node& card = ui::CardOf(popup);
    ui::Label(card, "message",
              "Your session has ended, or you signed in on another device.\n"
              "Please sign in again.",
              {0, 40}, {760, 240}, 40, ui::Palette::InkSoft);
    auto& screen = popup.AddComponent<HandleAuth>();
    ui::Button(card, "OnClickExit", "OK", {0, -220}, {360, 120}, ui::Palette::Primary,
               [&screen] { screen.OnClickExit(); });
    // Without this registration ShowHandleAuth would not find the popup and would only log.
    AddScreen(common, screen);
    return popup;
}
