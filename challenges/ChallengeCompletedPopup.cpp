// The popup at the end of a challenge game.
#include "challenges/ChallengeCompletedPopup.h"

#include <cmath>

#include "challenges/ChallengeLook.h"
#include "coins/CurrencyController.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/LoadingPanel.h"

void ChallengeCompletedPopup::OnEnable() {
    const GameManager& gm = GameManager::Main();
    const bool challenger = gm.ChallengeID <= 0;
    const auto seconds = static_cast<std::int64_t>(std::floor(gm.ChallengeTime));
    ChallengeLook::Write(timerText, ChallengeLook::TimeText(seconds));
    ChallengeLook::Write(timerCaption, challenger     ? "Your time"
                                       : seconds > 0  ? "Time left"
                                       : seconds == 0 ? "Just in time"
                                                      : "Out of time");
    // Each side's own stake: the opponent's is the wager of the challenge it accepted.
    ChallengeLook::Write(wagerText,
                         std::to_string(challenger ? gm.send_wager_coin : gm.wager_coin));
    ChallengeLook::Write(_messageText, challenger ? kChallengerMessage : kOpponentMessage);
    // The stake has left the balance: the labels read it again.
    CurrencyController::CreditBalance(0);
}

void ChallengeCompletedPopup::OnBtnClick() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    ShowLoadingPanel();
    gm.DontTakeTouch = false;
    if (gm.ChallengeID <= 0) {
        ExitChallenge();
        return;
    }
    if (_challengeResultPopup) _challengeResultPopup->SetActive(true);
    gm.openedPanels = true;
    node().SetActive(false);
}

void ChallengeCompletedPopup::ExitChallenge() {
    GameManager& gm = GameManager::Main();
    gm.isGameBegin = 1;
    gm.isChallengeMode = false;
    qv::Engine::Get().scenes().LoadScene("Home");
    gm.openedPanels = false;
}
