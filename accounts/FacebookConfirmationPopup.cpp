// The connect-to-the-social-network question.
#include "accounts/FacebookConfirmationPopup.h"

#include "accounts/LoginPanel.h"
#include "session/AudioManager.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

// Runs a yes/no popup whose back-key registration follows its visibility: enabling registers it,
// disabling removes it, and registered_ keeps the two paired when a call repeats or when there was
// no manager to register with. Both answers close the popup; Yes also hands over to the
// LoginPanel's social login, with the loading panel covering the change.
void FacebookConfirmationPopup::OnScreenEnabled() {
    if (registered_) return;
    if (auto* back = BackButtonManager::Instance()) {
        back->RegisterScreen(BackButtonManager::ScreenType::confirmationPop);
        registered_ = true;
    }
}

void FacebookConfirmationPopup::OnScreenDisabled() {
    if (registered_)
        if (auto* back = BackButtonManager::Instance())
            back->RemoveScreen(BackButtonManager::ScreenType::confirmationPop);
    // Cleared even when the manager is already gone, so that the next showing registers again.
    registered_ = false;
}

void FacebookConfirmationPopup::OnClickNo() {
    PlayTapSound();
    Deactivate();
}

void FacebookConfirmationPopup::OnClickYes() {
    PlayTapSound();
    ShowLoadingPanel();
    Deactivate();
    ScreenManager* screens = ScreenManager::Instance();
    // Without a LoginPanel nobody takes over the loading panel shown above, so it is hidden again.
    if (auto* login = screens ? screens->GetScreen<LoginPanel>() : nullptr)
        login->BeginLogin(LoginPanel::FACEBOOK_LOGIN);
    else
        HideLoadingPanel();
}

FacebookConfirmationPopup& BuildFacebookConfirmationPopup(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "FacebookConfirmationPopup", {860, 720}, "Log in?");
    qv::Node& card = ui::CardOf(popup);
    ui::Panel(card, "friendsIcon", {0, 130}, {140, 140}, ui::Palette::Secondary).visual.sprite =
        std::string(Sprites::Friends);
    ui::Label(card, "message", "Log in with Facebook to play with your friends.", {0, -40},
              {760, 150}, 42, ui::Palette::InkSoft);
    // The component is added before the buttons because their handlers capture a reference to it.
    auto& screen = popup.AddComponent<FacebookConfirmationPopup>();
    ui::Button(card, "OnClickYes", "YES", {-190, -250}, {320, 120}, ui::Palette::Secondary,
               [&screen] { screen.OnClickYes(); });
    ui::Button(card, "OnClickNo", "NO", {190, -250}, {320, 120}, ui::Palette::Disabled,
               [&screen] { screen.OnClickNo(); });
    AddScreen(common, screen);
    return screen;
}
