// RedeemPanel: turns coins into cash in the player's Paytm wallet. It shows the wallet's tiers
// (coins and rupees, from the catalogue) and its limit, takes the e-mail address and the mobile
// number (checked before anything is sent), asks for a confirmation, and sends
// `wallet.addMoney`. A transfer the server accepted is stored under "transactionid" and
// PaytmSuccess opens; a refused one is explained on the panel (not enough coins, the daily
// limit, a number the wallet does not accept ...). While shown it is registered with the back
// key as `redeem` and marks a modal panel open. Reached from the settings screen.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class TextField;

class RedeemPanel : public BaseUIScreen {
  public:
    qv::Node* errorText = nullptr;
    qv::Node* confirmPanel = nullptr;
    qv::Node* confirmText = nullptr;
    TextField* emailField = nullptr;
    TextField* mobileField = nullptr;
    std::vector<qv::Node*> tierButtons;  // in catalogue order
    int selectedTier = 0;                // the `type` sent; 0 = none chosen

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;
    void OnBackButtonPressed() override;  // tap sound, closed

    void OnSelectTier(int type);
    void OnClickRedeem();    // checks, then the confirmation
    void OnConfirmRedeem();  // sends wallet.addMoney
    void OnCancelConfirm();
    void OnClickLastTransfer();  // PaytmSuccess for the stored transfer
    // The device's back key: closes the confirmation first.
    void DeviceBack();

    // The checks made before anything is sent; an empty text when the value passes.
    static std::string CheckEmail(std::string_view email);
    static std::string CheckMobile(std::string_view mobile);
    // The mobile number as the wallet wants it: ten digits (spaces, dashes, "+91" or a leading 0
    // dropped); empty when it is not one.
    static std::string NormalisedMobile(std::string_view mobile);
    // What the player reads for a failure code of wallet.addMoney.
    static std::string FailureText(int code, int tierCoins);

  protected:
    void OnDestroy() override;

  private:
    void ShowTiers();
    void Say(const std::string& text);
    bool registered_ = false;
    bool sending_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the panel (root "RedeemPanel") under `parent` and registers it with the scene's screens
// and as the back key's `redeem` panel.
RedeemPanel& BuildRedeemPanel(qv::Node& parent, CommonScreens& common);
