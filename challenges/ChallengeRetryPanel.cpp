// A challenge time that did not reach the backend.
#include "challenges/ChallengeRetryPanel.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"

namespace {
// For these three codes the same call is not offered again. A further code of that sort has to be
// added to CanRetry as well as given its text in MessageFor.
constexpr int kNotEnoughCoins = 250;
constexpr int kRandomWaiting = 254;
constexpr int kRefused = 211;
}  // namespace

// Returns string literals, so the pointer stays valid for good. A code without a text of its own,
// such as 13, falls to the connection message.
const char* ChallengeRetryPanel::MessageFor(int code, bool sending) {
    if (sending) {
        switch (code) {
            case kNotEnoughCoins:
                return "You no longer have the coins for this wager,\nso the challenge was not "
                       "sent.";
            case kRandomWaiting:
                return "You already have a random challenge\nwaiting for an opponent. Play it out "
                       "first.";
            case kRefused:
                return "The server did not accept this challenge.";
            default:
                return "Your challenge could not be sent.\nCheck your connection and try again.";
        }
    }
    if (code == kRefused) return "The server did not accept your time.";
    return "Your time could not be sent.\nCheck your connection and try again: after two "
           "hours\nwithout it the challenge counts as lost.";
}

bool ChallengeRetryPanel::CanRetry(int code) {
    return code != kNotEnoughCoins && code != kRandomWaiting && code != kRefused;
}

namespace {
// This panel says what the connection popup would, and keeps the board: that popup's close goes
// Home, and the time with it. (The popup may come a moment after the failure that shows this.)
void CloseConnectionPopup() {
    if (ScreenManager* screens = ScreenManager::Instance())
        if (BaseUIScreen* offline = screens->GetScreen("NoInternetPopUp"))
            if (offline->IsScreenEnabled()) offline->Deactivate();
}
}  // namespace

// May be called again while the panel is up, when a new failure replaces the texts and the retry.
void ChallengeRetryPanel::Show(int code, bool sending, std::function<void()> retry) {
    HideLoadingPanel();
    CloseConnectionPopup();
    retry_ = std::move(retry);
    if (title) title->text.value = sending ? "Challenge not sent" : "Time not sent";
    if (message) message->text.value = MessageFor(code, sending);
    // Needs both a code worth repeating and a callable to run; otherwise Leave is the only way on.
    if (retryButton) retryButton->SetActive(CanRetry(code) && retry_);
    GameManager& gm = GameManager::Main();
    // Saved only while the panel is hidden. A second Show would otherwise record the true set
    // below, and the board would stay blocked after a retry.
    if (!node().activeSelf()) openedBefore_ = gm.openedPanels;
    gm.openedPanels = true;
    node().SetActive(true);
}

void ChallengeRetryPanel::Update() {
    // Repeated on each update because the popup can open after Show has already closed it.
    CloseConnectionPopup();
    if (engine().input().backKeyDown()) Leave();
}

void ChallengeRetryPanel::OnRetryClick() {
    PlayTapSound();
    // The panel closes and the flag is restored before the call, so a retry that fails at once can
    // Show the panel again from a clean start.
    node().SetActive(false);
    GameManager::Main().openedPanels = openedBefore_;
    // Runs a copy: the call may lead back to Show, which assigns retry_ and would destroy the
    // function while it runs.
    if (auto retry = retry_) retry();
}

void ChallengeRetryPanel::OnLeaveClick() {
    PlayTapSound();
    Leave();
}

// Clears openedPanels outright instead of restoring the saved value, since the board and its
// panels are being left.
void ChallengeRetryPanel::Leave() {
    GameManager& gm = GameManager::Main();
    gm.isChallengeMode = false;
    gm.ChallengeID = 0;
    gm.isGameBegin = 1;
    gm.DontTakeTouch = false;
    gm.openedPanels = false;
    node().SetActive(false);
    engine().scenes().LoadScene("Home");
}
