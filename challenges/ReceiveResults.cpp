// The result screen opened from a notification.
#include "challenges/ReceiveResults.h"

#include "backend/ResponseRecords.h"
#include "challenges/ChallengeLook.h"
#include "coins/CurrencyController.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"

using namespace com::Quorvelle::RESTApi;

namespace {
// Loads the result of the challenge whose id is stored in lastChallengeId, shows it on a card, and
// resets the id to 0 when either button is pressed. Enabling renews showing_, marks a panel as
// open and starts the load; disabling sets the flag to false and restores the earlier panel state.
// The main button also closes the banner, the close button the inbox, both through this helper,
// which skips a screen that is absent or not enabled.
void Close(std::string_view screen) {
    ScreenManager* screens = ScreenManager::Instance();
    if (BaseUIScreen* s = screens ? screens->GetScreen(screen) : nullptr)
        if (s->IsScreenEnabled()) s->Deactivate();
}
}  // namespace

void ReceiveResults::OnScreenEnabled() {
    ChallengeLook::Renew(showing_);
    // The old value is saved on the first enable only. A second enable without a disable between
    // would save the true written by the first, and openedPanels would then stay true after
    // closing.
    if (!shown_) {
        GameManager& gm = GameManager::Main();
        openedBefore_ = gm.openedPanels;
        gm.openedPanels = true;
    }
    shown_ = true;
    node().SetAsLastSibling();
    // Emptied before the load, so an earlier result is not on view while the new one is fetched.
    card.Clear();
    backKey_.Add();
    GetInfo();
}

void ReceiveResults::OnScreenDisabled() {
    if (showing_) *showing_ = false;
    backKey_.Remove();
    // A disable with no enable before it must not write back openedBefore_, which would hold an
    // outdated value.
    if (!shown_) return;
    shown_ = false;
    GameManager::Main().openedPanels = openedBefore_;
}

void ReceiveResults::OnDestroy() {
    if (showing_) *showing_ = false;
}

void ReceiveResults::GetInfo() {
    ShowLoadingPanel();
    // The id is read at this moment, so whoever opens the screen has to store it first.
    card.Load(
        Prefs::Get(PrefKeys::lastChallengeId), showing_,
        [](const UserChallengeResultResponse& record) {
            return ChallengeResultView::ForReceiveResults(record, Prefs::Get(PrefKeys::userID));
        },
        [] {
            // A result read while a challenge game runs leaves that game's challenge alone.
            GameManager& gm = GameManager::Main();
            if (!gm.isChallengeMode) gm.ChallengeID = 0;
        });
}

void ReceiveResults::OnButtonClick() {
    PlayTapSound();
    Prefs::Set(PrefKeys::lastChallengeId, 0);
    CurrencyController::CreditBalance(0);
    ::Close("InGameNotification");
    Deactivate();
}

void ReceiveResults::OnButtonClickHome() {
    PlayTapSound();
    // Inside the class the plain name means the member; the helper at the top needs the leading
    // colons.
    Close();
}

void ReceiveResults::Close() {
    Deactivate();
    Prefs::Set(PrefKeys::lastChallengeId, 0);
    ::Close("notificationPanel");
}

ReceiveResults& BuildReceiveResults(qv::Node& parent, CommonScreens& common) {
    ChallengeResultCard card = ChallengeResultCard::Build(parent, "ReceiveResults");
    auto& screen = card.root->AddComponent<ReceiveResults>();
    // The screen keeps its own copy of the card, and the handlers capture only the screen pointer,
    // so nothing refers to the local variable after the return.
    screen.card = card;
    ReceiveResults* s = &screen;
    card.mainButton->control.onClick = [s] { s->OnButtonClick(); };
    card.closeButton->control.onClick = [s] { s->OnButtonClickHome(); };
    AddScreen(common, screen);
    return screen;
}
