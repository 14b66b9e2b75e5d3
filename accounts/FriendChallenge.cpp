// Starting a challenge against a friend, and the popup that stands in for the wager panel.
#include "accounts/FriendChallenge.h"

#include "coins/InsufficientPanel.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/BackButtonManager.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

bool FriendChallenge::ChallengeFriend(const std::string& friendUserId,
                                      const std::string& friendName,
                                      const WagerPanelOpener& openWagerPanel) {
    GameManager& gm = GameManager::Main();
    if (gm.total_coins < kMinimumCoins) {
        if (ScreenManager* screens = ScreenManager::Instance())
            screens->ActivateScreen<InsufficientPanel>();
        return false;
    }
    PlayTapSound();
    gm.challengeFriendName = friendName;
    gm.challengeFriendUserID = friendUserId;
    gm.ChooseRandomChallenger = false;
    return openWagerPanel ? openWagerPanel() : false;
}

void ChallengeUnavailablePopup::OnScreenEnabled() {
    GameManager::Main().openedPanels = true;
    backKey_.Add();
}

void ChallengeUnavailablePopup::OnScreenDisabled() {
    GameManager::Main().openedPanels = false;
    backKey_.Remove();
}

void ChallengeUnavailablePopup::OnCloseClick() {
    PlayTapSound();
    Deactivate();
}

ChallengeUnavailablePopup& BuildChallengeUnavailablePopup(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "ChallengeUnavailablePopup", {860, 640}, "Challenges");
    qv::Node& card = ui::CardOf(popup);
    ui::Panel(card, "trophy", {0, 120}, {130, 130}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Trophy);
    ui::Label(card, "message",
              "Challenges are not available yet.\nYou can still play every puzzle on your own.",
              {0, -50}, {780, 150}, 40, ui::Palette::InkSoft);
    auto& screen = popup.AddComponent<ChallengeUnavailablePopup>();
    ui::Button(card, "OnCloseClick", "OK", {0, -220}, {360, 120}, ui::Palette::Primary,
               [&screen] { screen.OnCloseClick(); });
    AddScreen(common, screen);
    common.back->SetPanel(BackButtonManager::ScreenType::wager, &popup);
    return screen;
}
