// PurchaseController: the coin packs of the store and the credit of every pack bought. It
// initialises the store once the connection is there, buys a pack by its store position (the
// coin store's buttons) or product id, and credits each pack the store delivers by its product
// id, whichever screen is open: the purchase is recorded in PendingPurchases, sent with its
// receipt (`coin.update` type 1), and confirmed to the store only once the server answered
// success or "already credited" (230). Pending credits are sent again when the home screen is
// shown, when the connection comes back, and every `kRetrySeconds` while any is left.
// One instance on the persistent root for the whole run (a later duplicate removes itself).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "coins/CurrencyController.h"
#include "coins/PendingPurchases.h"
#include "platform/Component.h"
#include "platform/Purchasing.h"

// What one coin pack gives, by store position.
struct IAPPoint {
    int iconCoin = 0;       // the coins of the pack
    int headStartCoin = 0;  // not used
};

class PurchaseController : public qv::Component {
  public:
    static constexpr double kConnectionCheckSeconds = 0.1;
    static constexpr double kInitialisationRetrySeconds = 10;  // after a failed initialisation
    static constexpr double kRetrySeconds = 20;
    static constexpr double kCreditTimeoutSeconds = 90;  // a credit unanswered this long is resent

    static PurchaseController* instance();

    std::vector<IAPPoint> iapPoints;    // per store position
    std::vector<std::string> IAPPrice;  // default price texts per store position
    double initialisationTime = 7;      // delay before the initialised flag is set
    bool isInitialised = false;
    std::function<void()> nonConsumeSuccess;  // a non-consumable was bought

    // The coins of a pack, once the server has credited them.
    static CurrencyEvent<int>& onSuccessfullCoinPurchase();
    // A purchase failed or was cancelled: what to tell the player.
    static CurrencyEvent<std::string>& onPurchaseFailed();
    // A pack was bought but the server could not credit it yet: its coins.
    static CurrencyEvent<int>& onCreditDelayed();

    // Buys the pack at store position `index` (the coin store's buttons).
    void PurchaseConsumableProduct(int index);
    // Buys `productId`; the busy overlay shows until the purchase is credited or has failed.
    void Buy(std::string_view productId);
    // The outcome of a purchase (PurchaseScript's report).
    void PurchaseResult(bool success, const std::string& reason, const qv::StoreProduct& product);
    // A coin pack the store delivered: recorded, then credited by its product id.
    void CreditPurchase(const qv::StoreProduct& purchase);
    // Sends the pending credits of the signed-in player. The home screen calls it once a login
    // has passed; until then pending credits wait.
    void RetryPendingCredits();

    // The text the player reads for a failure reason of the store or of PurchaseScript.
    static std::string FailureText(const std::string& reason);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void InitializeWhenConnected();
    void Initialise();
    void OnInitialised(bool initialised, bool hasReceipts,
                       const std::vector<qv::StoreProduct>& withReceipts);
    void SendCredit(const PendingPurchase& purchase);
    void CreditSettled(const PendingPurchase& purchase, bool credited);
    bool CanSendFor(const std::string& account) const;

    bool registered_ = false;
    bool sessionReady_ = false;  // a login has passed in this run
    bool lastConnection_ = false;
    std::string buying_;                     // the product the player is buying in this run
    std::map<std::string, double> sending_;  // transaction -> real time its credit was sent
    CurrencyEvent<bool, bool, std::vector<qv::StoreProduct>>::Token initToken_ = 0;
    CurrencyEvent<bool, std::string, qv::StoreProduct>::Token purchaseToken_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
