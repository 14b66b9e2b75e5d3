// The not-enough-coins panel.
#include "coins/InsufficientPanel.h"

#include "coins/StoreLinks.h"

#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/BackButtonManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

// Shows the shortage message as a modal screen under the back key. registered_ pairs each
// registration with one removal, so a repeated enable does not register twice. The OK button and
// the store link are both given OnCloseClick as their handler.
void InsufficientPanel::OnScreenEnabled() {
    GameManager::Main().openedPanels = true;
    if (!registered_)
        if (auto* back = BackButtonManager::Instance()) {
            back->RegisterScreen(BackButtonManager::ScreenType::insufficientCoin);
            registered_ = true;
        }
}

void InsufficientPanel::OnScreenDisabled() {
    GameManager::Main().openedPanels = false;
    if (registered_)
        if (auto* back = BackButtonManager::Instance())
            back->RemoveScreen(BackButtonManager::ScreenType::insufficientCoin);
    registered_ = false;
}

void InsufficientPanel::OnCloseClick() {
    // Only the theme confirmation's entry is removed here; this panel's own entry goes in
    // OnScreenDisabled.
    if (auto* back = BackButtonManager::Instance())
        back->RemoveScreen(BackButtonManager::ScreenType::ThemeConfirmPopUp);
    PlayTapSound();
    GameManager::Main().openedPanels = false;
    Deactivate();
}

InsufficientPanel& BuildInsufficientPanel(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "InsufficientPanel", {860, 700}, "Not enough coins");
    qv::Node& card = ui::CardOf(popup);
    ui::Panel(card, "coinIcon", {0, 110}, {140, 140}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Coin);
    ui::Label(card, "message", "A challenge needs at least 100 coins. Play levels or buy coins.",
              {0, -50}, {760, 160}, 40, ui::Palette::InkSoft);
    // Added before the buttons, because their handlers capture this reference.
    auto& screen = popup.AddComponent<InsufficientPanel>();
    ui::Button(card, "OnCloseClick", "OK", {-190, -240}, {320, 120}, ui::Palette::Primary,
               [&screen] { screen.OnCloseClick(); });
    // Mirrors the OK button: centred at -190 and 190 and 320 wide, the two span -350 to -30 and 30
    // to 350, which leaves a gap of 60.
    AddCoinStoreLink(card, {190, -240}, {320, 120}, [&screen] { screen.OnCloseClick(); });
    AddScreen(common, screen);
    common.back->SetPanel(BackButtonManager::ScreenType::insufficientCoin, &popup);
    return screen;
}
