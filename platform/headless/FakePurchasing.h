// FakePurchasing: a scriptable in-app-purchase service for tests. It offers the products of
// `catalogue`, records what the game asks, and answers when the test says so: the player's
// choice for an open purchase (through the game's dialog when one is set), a purchase delivered
// without being asked for (as a store delivers an unfinished purchase again), and a failed
// initialisation. Answers run synchronously inside the test's call, on the main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Purchasing.h"

namespace qv {

class FakePurchasing final : public Purchasing {
  public:
    std::vector<StoreProduct> catalogue;  // what the store sells (ids, types, price texts)
    bool failInitialization = false;

    // What the game asked for.
    int initializations = 0;
    struct Started {
        std::string productId;
        std::string accountId;
    };
    std::vector<Started> started;
    std::vector<std::string> confirmed;  // transaction ids the game confirmed

    void Initialize(const std::vector<ProductDefinition>& products,
                    StoreListener* listener) override;
    bool IsInitialized() const override { return initialized_; }
    void ClearListener(const StoreListener* listener) override;
    const StoreProduct* WithID(std::string_view productId) const override;
    void InitiatePurchase(std::string_view productId, std::string_view accountId) override;
    void ConfirmPendingPurchase(const StoreProduct& purchase) override;
    void SetPurchaseDialog(PurchaseDialog* dialog) override { dialog_ = dialog; }

    // The player's answer to the open purchase (when no dialog answers it). Buy delivers it with
    // a receipt; Decline and Cancel fail it. False when no purchase is open.
    bool Answer(PurchaseChoice choice);
    bool purchaseOpen() const { return open_.has_value(); }
    // Delivers a purchase of `productId` for `accountId` nobody started now (another device, or
    // one left unfinished earlier); `transaction` empty = a new id.
    StoreProduct Deliver(const std::string& productId, const std::string& accountId,
                         std::string transaction = {});
    // Purchases delivered and not confirmed yet, as the store would deliver them again.
    const std::vector<StoreProduct>& unconfirmed() const { return unconfirmed_; }
    // Delivers every unconfirmed purchase again, as at a new initialisation.
    void RedeliverUnconfirmed();

    // The receipt the fake signs for a purchase: "fake-receipt:<transaction>:<product>:<account>".
    static std::string ReceiptFor(const std::string& transaction, const std::string& productId,
                                  const std::string& accountId);

  private:
    void Resolve(PurchaseChoice choice);
    StoreProduct Make(const std::string& productId, const std::string& accountId,
                      std::string transaction);
    void Process(const StoreProduct& purchase);

    StoreListener* listener_ = nullptr;
    PurchaseDialog* dialog_ = nullptr;
    bool initialized_ = false;
    std::optional<Started> open_;
    std::vector<StoreProduct> unconfirmed_;
    int nextTransaction_ = 1;
};

}  // namespace qv
