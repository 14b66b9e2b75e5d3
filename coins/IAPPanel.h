// IAPPanel: the coin store. One row per coin pack of the catalogue (coins, name, price button
// "PurchaseConsumableProduct:<position>"), the balance, and a line that says how the last
// purchase went. While shown it is registered with the back key as `iap` and marks a modal panel
// open. The coins of a pack are credited by PurchaseController whether or not the panel is still
// open. A screen of the Home, library and InGame scenes; Home's store button and the shortage
// panels' store links open it.
#pragma once

#include <vector>

#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class IAPPanel : public BaseUIScreen {
  public:
    std::vector<qv::Node*> priceTexts;  // per catalogue position (null for what is no coin pack)

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;
    void OnBackButtonPressed() override;  // tap sound, closed

    void PurchaseConsumableProduct(int index);  // a pack's price button
    void PlayUiTapAudio();

    // Opens the coin store of the loaded scene; false when the scene has none.
    static bool OpenCoinStore();

  private:
    void ShowPrices();
    bool registered_ = false;
    bool openedPanelsBefore_ = false;
};

// Builds the coin store (root "IAPPanel", inactive) under `parent` and registers it with the
// scene's screens and as the back key's `iap` panel.
IAPPanel& BuildIAPPanel(qv::Node& parent, CommonScreens& common);
