// AdRewardPanel: confirms the coins a watched advert paid, once the backend has credited them,
// or says that it refused them. While shown it marks a modal panel open and keeps the scene's
// back key away (DontTakeTouch); its OK button and the back key close it. A screen of the Home
// and InGame scenes.
#pragma once

#include <string>

#include "ui/BaseUIScreen.h"

class AdRewardPanel : public BaseUIScreen {
  public:
    qv::Node* titleText = nullptr;
    qv::Node* coinIcon = nullptr;
    qv::Node* _coinText = nullptr;
    qv::Node* _messageText = nullptr;

    void ShowCredited(int coins);
    // `failure`: the backend's refusal code, or a connection failure kind.
    void ShowRefused(int failure);
    static std::string RefusalText(int failure);

    void EnablePanel();
    void DisablePanel();  // its button

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;

  protected:
    void Update() override;
};

// Builds the panel (root "AdRewardPanel", inactive) under `popups` and adds it to the screens.
struct CommonScreens;
AdRewardPanel& BuildAdRewardPanel(qv::Node& popups, CommonScreens& common);
