// ChallengeResultPopup: the opponent's result in the game, right after its time reached the
// backend: who won, both times, the coins, both players. It leaves challenge mode when shown and
// reads challenge.result for "lastChallengeId". Both its buttons go Home (a finished challenge
// board has nothing more to play), and whatever the answer the challenge is over on this device.
#pragma once

#include <memory>

#include "challenges/ChallengeResultCard.h"
#include "platform/Component.h"

class ChallengeResultPopup : public qv::Component {
  public:
    ChallengeResultCard card;

    void OnButtonClick();      // the main button
    void OnButtonClickHome();  // the close button

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Leave();
    std::shared_ptr<bool> showing_;
};
