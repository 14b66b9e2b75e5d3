// NoAdsPopUp: no advert can be shown now (none ready, none left after a broken one, or no
// connection when it was to play). Registered with the back key as `noAddPanel` while shown;
// its button (`Exit`) and the back key close it. A screen of the Home and InGame scenes.
#pragma once

#include "ui/BaseUIScreen.h"

class NoAdsPopUp : public BaseUIScreen {
  public:
    void Exit();
    void OnScreenEnabled() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool registered_ = false;
};
