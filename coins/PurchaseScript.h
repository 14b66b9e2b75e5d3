// PurchaseScript: the game's side of the in-app-purchase store. It initialises the store with the
// catalogue's products, keeps their price texts (`androidProducts`), starts purchases by product
// id and hears the store's answers: a delivered coin pack goes to PurchaseController to be
// credited (the store keeps it pending until the server has credited it), every outcome is
// reported through `purchaseStates`. One instance on the persistent root for the whole run (a
// later duplicate removes itself); it reaches the store through the engine's platform extras and
// gives it the game's confirmation dialog (StoreScreen).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "coins/CurrencyController.h"
#include "platform/Component.h"
#include "platform/Purchasing.h"

// A product of the store as the game keeps it.
struct ProductInfo {
    std::string id;
    int type = 0;  // qv::ProductType
    std::string localisedPrice;
    bool hasReciept = false;
};

class PurchaseScript : public qv::Component, public qv::StoreListener {
  public:
    static constexpr const char* kNotInitialized = "BuyProductID FAIL. Not initialized.";
    static constexpr const char* kNotAvailable =
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for "
        "purchase";
    static constexpr const char* kNotSignedIn = "BuyProductID FAIL. Not signed in.";
    static constexpr const char* kPurchased = "Product purchased successfully.";

    static PurchaseScript* Instance();

    std::vector<ProductInfo> androidProducts;  // the catalogue's products, in store order

    // (initialised, has receipts, the non-consumables that have one)
    CurrencyEvent<bool, bool, std::vector<qv::StoreProduct>> InitialisingStates;
    // (success, reason, product): every purchase's outcome
    CurrencyEvent<bool, std::string, qv::StoreProduct> purchaseStates;

    // Hands the product list to the store unless it is initialised already.
    void InitializePurchasing();
    bool IsInitialized() const;
    // Buys the product `productId` for the signed-in player.
    void BuyProductID(std::string_view productId);

    const ProductInfo* Info(std::string_view productId) const;
    qv::Purchasing* sdk() const;

    // --- the store's answers
    void OnInitialized(const std::vector<qv::StoreProduct>& products) override;
    void OnInitializeFailed(qv::InitializationFailureReason reason) override;
    qv::PurchaseProcessingResult ProcessPurchase(const qv::StoreProduct& purchase) override;
    void OnPurchaseFailed(const qv::StoreProduct& product,
                          qv::PurchaseFailureReason reason) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Fail(std::string_view productId, const std::string& reason);
    bool registered_ = false;
};
