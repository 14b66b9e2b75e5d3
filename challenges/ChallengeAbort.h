// ChallengeAbort: the question when a player leaves a challenge game (the board's back button or
// the back key): stay, or leave and lose. A challenger who leaves pays the wager of the challenge
// being played (coin.update); an opponent who leaves reports -1 (challenge.update) and loses its
// stake. Either way the board is left, also when that call fails. A finished board (its time has
// reached the backend, or failed to) costs nothing to leave. While shown it is a modal panel,
// registered with the back key as `challengeReject`. A component of the board's abandon popup.
#pragma once

#include <functional>

#include "platform/Component.h"
#include "ui/BackKeyEntry.h"

class ChallengeAbort : public qv::Component {
  public:
    qv::Node* coins = nullptr;            // "<wager> coins"
    qv::Node* message = nullptr;          // what leaving costs
    std::function<bool()> boardFinished;  // the board is complete (set by the scene)

    void OnChallenge();   // stay
    void OffChallenge();  // leave
    void Stay();          // the back key: stay, without the tap sound

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool Finished() const { return boardFinished && boardFinished(); }
    BackKeyEntry backKey_{BackButtonManager::ScreenType::challengeReject};
};
