// WatchAdsSuccessful: the coins-received panel. Home opens it when the daily bonus was granted
// (GameManager::WatchAds, which it clears); otherwise it tells of the 25 coins of a watched video.
// While shown it is registered with the back key as `dailyReward` and marks a modal panel open.
#pragma once

#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class WatchAdsSuccessful : public BaseUIScreen {
  public:
    static constexpr const char* kDailyMessage = "WELCOME TO QUORVELLE COLLECT DAILY BONUS COINS";
    static constexpr const char* kVideoMessage =
        "you have recieved 25 coins come back in 15 mins for more!";

    qv::Node* _messageText = nullptr;
    qv::Node* _coinText = nullptr;
    qv::Node* _dailyRewardTag = nullptr;
    qv::Node* _congratulationTag = nullptr;

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;
    void OnOkayBtnClick();  // tap sound, labels re-read the balance, closed

  private:
    bool registered_ = false;
};

// Builds the panel (root "WatchAdsSuccessful", button "OnOkayBtnClick") under `parent`, registers
// it with the scene's screens and as the back key's `dailyReward` panel.
WatchAdsSuccessful& BuildWatchAdsSuccessful(qv::Node& parent, CommonScreens& common);
