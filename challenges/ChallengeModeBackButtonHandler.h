// ChallengeModeBackButtonHandler: reopens the challenge set-up from anywhere in the Home scene:
// ChanegeScene shows the wager panel with the difficulty panel above it, OpenSetting the settings
// screen. Each panel takes its own back-key entry when it is shown. One instance on the
// persistent root (a later duplicate removes itself).
#pragma once

#include "platform/Component.h"

class ChallengeModeBackButtonHandler : public qv::Component {
  public:
    static ChallengeModeBackButtonHandler* Instance();

    void ChanegeScene();
    void OpenSetting();

  protected:
    void Awake() override;
    void OnDestroy() override;
};
