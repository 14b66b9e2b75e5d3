// The opponent's result in the game.
#include "challenges/ChallengeResultPopup.h"

#include "backend/ResponseRecords.h"
#include "challenges/ChallengeLook.h"
#include "platform/Engine.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"

using namespace com::Quorvelle::RESTApi;

// Challenge mode ends on showing, not on closing, so a failed read cannot leave it on. The two
// touch and panel flags set here stay up until Leave lowers them.
void ChallengeResultPopup::OnEnable() {
    // Has to come before Load, which drops its answers when the flag is null or false.
    ChallengeLook::Renew(showing_);
    GameManager& gm = GameManager::Main();
    gm.isChallengeMode = false;
    card.Clear();
    gm.openedPanels = true;
    gm.DontTakeTouch = true;
    card.Load(
        Prefs::Get(PrefKeys::lastChallengeId), showing_,
        [](const UserChallengeResultResponse& record) {
            // The player's id is read when the answer arrives, and decides which side's row is
            // shown.
            return ChallengeResultView::ForResultPopup(record, Prefs::Get(PrefKeys::userID));
        },
        [] { GameManager::Main().ChallengeID = 0; });
}

// Clearing the flag makes an answer still on its way return before it touches the card.
void ChallengeResultPopup::OnDisable() {
    if (showing_) *showing_ = false;
}

void ChallengeResultPopup::OnDestroy() {
    if (showing_) *showing_ = false;
}

void ChallengeResultPopup::OnButtonClick() {
    ShowLoadingPanel();
    PlayTapSound();
    Leave();
}

void ChallengeResultPopup::OnButtonClickHome() {
    PlayTapSound();
    // Closes the notification banner, if it is up, before the scene changes; each step allows for
    // a missing screen.
    if (ScreenManager* screens = ScreenManager::Instance())
        if (BaseUIScreen* banner = screens->GetScreen("InGameNotification"))
            if (banner->IsScreenEnabled()) banner->Deactivate();
    Leave();
}

// The one way out for both buttons. Forgetting the stored id and lowering the flags come before
// the scene load, so the next scene starts without this challenge.
void ChallengeResultPopup::Leave() {
    GameManager& gm = GameManager::Main();
    Prefs::Set(PrefKeys::lastChallengeId, 0);
    gm.isChallengeMode = false;
    gm.ChallengeID = 0;  // also when the result could not be read
    gm.DontTakeTouch = false;
    gm.openedPanels = false;
    gm.isGameBegin = 1;
    node().SetActive(false);
    engine().scenes().LoadScene(1);
}
