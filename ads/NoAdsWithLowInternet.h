// NoAdsWithLowInternet: the connection is too weak for an advert (a house ad's download failed
// or is slow). Registered with the back key as `noAdsLowInternet` while shown; its button
// (`Exit`) and the back key close it. A screen of the Home and InGame scenes.
#pragma once

#include "ui/BaseUIScreen.h"

class NoAdsWithLowInternet : public BaseUIScreen {
  public:
    void Exit();
    void OnScreenEnabled() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool registered_ = false;
};
