// DevPurchasing: the in-app-purchase service of the desktop and headless builds. It talks to the
// development store of the reference server (under `<server>/store/`) with the game's HTTP
// client: the products and their price texts come from the store, a purchase is confirmed by the
// player in the game's dialog and answered with a receipt the store signed, and purchases the
// game has not confirmed yet are delivered again at every initialisation.
//
// The store knows this installation by a store-user id (the desktop keeps a random one in the
// data folder). Owned by the app wiring; it must outlive the engine that uses it. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Purchasing.h"

namespace qv {

class DeviceInfo;
class HttpClient;
struct HttpResponse;

class DevPurchasing final : public Purchasing {
  public:
    // `serverBase` is the server's base address ("http://127.0.0.1:8080"); a trailing "/" is
    // dropped. `storeUser` identifies this installation to the store.
    DevPurchasing(HttpClient& http, std::string serverBase, DeviceInfo& storeUser);
    ~DevPurchasing() override;

    void Initialize(const std::vector<ProductDefinition>& products,
                    StoreListener* listener) override;
    bool IsInitialized() const override { return initialized_; }
    void ClearListener(const StoreListener* listener) override;
    const StoreProduct* WithID(std::string_view productId) const override;
    void InitiatePurchase(std::string_view productId, std::string_view accountId) override;
    void ConfirmPendingPurchase(const StoreProduct& purchase) override;
    void SetPurchaseDialog(PurchaseDialog* dialog) override { dialog_ = dialog; }

    // The store-user id of this installation (asked for once).
    const std::string& storeUser();
    bool purchaseOpen() const { return purchaseOpen_; }

  private:
    void OnProducts(const HttpResponse& r);
    void Redeliver();
    void OnChoice(const std::string& productId, const std::string& accountId,
                  PurchaseChoice choice);
    void OnPurchaseAnswer(const std::string& productId, const std::string& accountId,
                          const HttpResponse& r);
    void Fail(const std::string& productId, PurchaseFailureReason reason);
    void Deliver(StoreProduct purchase);
    StoreProduct* Find(std::string_view productId);

    HttpClient& http_;
    std::string base_;
    DeviceInfo& storeUser_;
    std::string user_;
    StoreListener* listener_ = nullptr;
    PurchaseDialog* dialog_ = nullptr;
    std::vector<ProductDefinition> definitions_;
    std::vector<StoreProduct> products_;
    bool initialized_ = false;
    bool initializing_ = false;
    bool purchaseOpen_ = false;
    // Answers that arrive after this object is gone find the flag cleared.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qv
