// ChallengeTimeout: what the board shows when its clock reaches one hour. In a challenger's game
// the challenge ends there: nothing is sent, no coins are taken, and its button goes Home. In
// ordinary play it only says that an hour has passed and closes. The back key does what its
// button does. A component of the board's one-hour popup.
#pragma once

#include "platform/Component.h"

class ChallengeTimeout : public qv::Component {
  public:
    qv::Node* title = nullptr;
    qv::Node* message = nullptr;
    qv::Node* buttonText = nullptr;

    void Exit();  // its button

    bool endedChallenge() const { return challenge_; }

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void Close();
    bool challenge_ = false;
};
