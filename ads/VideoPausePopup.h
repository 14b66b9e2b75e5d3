// VideoPausePopup: opened when a house video that pays is closed before its end. "Continue"
// (`Resume`) plays on; "Leave" (`SkipWithExitButton`) ends it without reward. The back key
// continues. A screen of the Home and InGame scenes; the video player wires both buttons.
#pragma once

#include <functional>

#include "ui/BaseUIScreen.h"

class VideoPausePopup : public BaseUIScreen {
  public:
    std::function<void()> onResume;
    std::function<void()> onLeave;
    void OnScreenEnabled() override;
};
