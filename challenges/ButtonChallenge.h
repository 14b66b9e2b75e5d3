// ButtonChallenge: a challenge button for a player who is not signed in with the social network
// (challenges are played against friends there). Whenever it is shown it takes its own click
// handler, which asks the player to connect (FacebookConfirmationPopup).
#pragma once

#include "platform/Component.h"

class ButtonChallenge : public qv::Component {
  public:
    void OnClick();

  protected:
    void OnEnable() override;
};
