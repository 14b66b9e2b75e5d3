// InAppManager: buys catalogue products by their name (the shortage panels' quick purchase). It
// keeps the catalogue (`inAppAssetManager.myStore`), the products by id and the ones the store
// holds a receipt for, and follows the one purchase it started: success or failure of that
// product is raised to its listeners. The coins of a pack are credited by PurchaseController,
// whoever started the purchase. One instance on the persistent root (a later duplicate removes
// itself).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "coins/CurrencyController.h"
#include "coins/StoreCatalog.h"
#include "platform/Component.h"
#include "platform/Purchasing.h"

class InAppManager : public qv::Component {
  public:
    static constexpr const char* kPlatform = "Linux";

    static InAppManager* Instance();

    StoreCatalog inAppAssetManager;
    std::string currentProductId;  // the product being bought, empty when none
    int currentProductPrice = 0;   // its coins
    std::map<std::string, Product> allProductsMap;
    std::map<std::string, Product> purchasedProductsMap;  // the products the store has a receipt of

    CurrencyEvent<std::string> onPurchaseSuccess;  // product id
    CurrencyEvent<std::string> onPurchaseFailed;   // product id
    CurrencyEvent<std::map<std::string, Product>> onPurchasedListing;

    // Buys the product named `name`; a name the catalogue does not have is refused (false) and
    // nothing is bought.
    bool BuyConsumableByName(std::string_view name);
    // Restores bought products where the store supports it; elsewhere it says so in the log.
    void RestorePurchases();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void FillMaps(const std::vector<qv::StoreProduct>& withReceipts);
    void OnPurchaseState(bool success, const std::string& reason, const qv::StoreProduct& product);

    bool registered_ = false;
    CurrencyEvent<bool, bool, std::vector<qv::StoreProduct>>::Token initToken_ = 0;
    CurrencyEvent<bool, std::string, qv::StoreProduct>::Token purchaseToken_ = 0;
};
