// NoAdsWithLowInternet: the connection is too weak for an advert (a house ad's download failed
// or is slow). Registered with the back key as `noAdsLowInternet` while shown; its button and
// the back key close it. A screen of the Home and InGame scenes.
#pragma once

#include "ads/AdMessagePopUp.h"

class NoAdsWithLowInternet : public AdMessagePopUp {
  public:
    NoAdsWithLowInternet()
        : AdMessagePopUp(BackButtonManager::ScreenType::noAdsLowInternet, false) {}
};
