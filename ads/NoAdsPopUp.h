// NoAdsPopUp: no advert can be shown now (none ready, a broken one, or no connection when it was
// to play). Registered with the back key as `noAddPanel` while shown; its button and the back
// key close it and end the modal-panel mark. A screen of the Home and InGame scenes.
#pragma once

#include "ads/AdMessagePopUp.h"

class NoAdsPopUp : public AdMessagePopUp {
  public:
    NoAdsPopUp() : AdMessagePopUp(BackButtonManager::ScreenType::noAddPanel, true) {}
};
