// ChallengeCompletedPopup: the popup either player sees when a challenge game ends and the
// backend has its time: the time, the wager and what happens next. The challenger's OK goes
// Home to wait for the opponent; the opponent's opens ChallengeResultPopup. The board shows one
// as its challengeCompletedPopup (challenger) and one as its ReceiverChallengePopup (opponent).
#pragma once

#include "platform/Component.h"

class ChallengeCompletedPopup : public qv::Component {
  public:
    static constexpr const char* kChallengerMessage =
        "waiting for your opponent to complete the challenge";
    static constexpr const char* kOpponentMessage =
        "Waiting for the result!!\n you will be notified if you have won or lost\n till then "
        "play more!!";

    qv::Node* timerText = nullptr;
    qv::Node* timerCaption = nullptr;  // what the time is: the player's own, or what was left
    qv::Node* wagerText = nullptr;
    qv::Node* _messageText = nullptr;
    qv::Node* _challengeResultPopup = nullptr;  // the opponent's result screen

    void OnBtnClick();
    // The challenger leaves the finished challenge for Home.
    static void ExitChallenge();

  protected:
    void OnEnable() override;
};
