// PaytmSuccess: the result of the last coins-to-cash transfer. When shown it asks the server for
// the state of the transfer stored under "transactionid" (`wallet.getStatus`) and shows the
// amount credited and the server's status message; with no transfer stored it says so instead of
// asking. While shown it is registered with the back key as `paytmLoginSuccess`.
#pragma once

#include <memory>

#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class PaytmSuccess : public BaseUIScreen {
  public:
    static constexpr const char* kCreditedSuffix = " rs is money is credited paytm wallet";
    static constexpr const char* kNoTransfer = "You have not turned coins into cash yet.";
    static constexpr const char* kChecking = "Checking your transfer...";
    static constexpr const char* kUnreadable =
        "The state of your transfer cannot be read right now. Try again later.";

    qv::Node* coins = nullptr;       // the amount credited
    qv::Node* statusText = nullptr;  // the server's status message

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;
    void OnClickOk();  // tap sound, closed

  protected:
    void OnDestroy() override;

  private:
    bool registered_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the panel (root "PaytmSuccess", button "OnClickOk") under `parent` and registers it with
// the scene's screens and as the back key's `paytmLoginSuccess` panel.
PaytmSuccess& BuildPaytmSuccess(qv::Node& parent, CommonScreens& common);
