// Coin packs: buying, crediting, and the credits still owed.
#include "coins/PurchaseController.h"

#include "backend/ConnectionManager.h"
#include "backend/InternetConnection.h"
#include "backend/RestApiMethods.h"
#include "coins/CoinCredit.h"
#include "coins/PurchaseScript.h"
#include "coins/StoreCatalog.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"

using namespace com::Quorvelle::RESTApi;

namespace {

// Set by the first instance to awake and cleared when that one is destroyed, so instance() is null
// before and after.
PurchaseController* registered = nullptr;
constexpr const char* kCheckConnection = "CheckConnection";
constexpr const char* kRetryPending = "RetryPending";

// The store keeps the receipt; a purchase as the store needs it to confirm.
qv::StoreProduct AsStoreProduct(const PendingPurchase& p) {
    // Rebuilt from the stored record, because the confirmation may come in a later run than the
    // delivery, when the store's own object is no longer at hand.
    qv::StoreProduct product;
    product.id = p.productId;
    product.type = qv::ProductType::Consumable;
    product.transactionID = p.transactionId;
    product.receipt = p.receipt;
    product.accountId = p.account;
    product.hasReceipt = true;
    return product;
}

}  // namespace

PurchaseController* PurchaseController::instance() {
    return registered;
}

// The event is a static inside the function, as are the two below. It is created on first use and
// does not belong to an instance, so a listener can subscribe before the controller exists and
// keep its token after the controller is gone.
CurrencyEvent<int>& PurchaseController::onSuccessfullCoinPurchase() {
    static CurrencyEvent<int> event;
    return event;
}

CurrencyEvent<std::string>& PurchaseController::onPurchaseFailed() {
    static CurrencyEvent<std::string> event;
    return event;
}

CurrencyEvent<int>& PurchaseController::onCreditDelayed() {
    static CurrencyEvent<int> event;
    return event;
}

void PurchaseController::Awake() {
    if (registered && registered != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    registered = this;
    // Start, Update and OnDestroy do nothing unless this is set. A duplicate therefore neither
    // subscribes nor clears the pointer to the real instance.
    registered_ = true;
    // The two lists are filled in step from the catalogue, so one index means the same pack in
    // both.
    iapPoints.clear();
    IAPPrice.clear();
    for (const Product& p : StoreCatalog::Shipped().myStore) {
        iapPoints.push_back({p.diamonds, 0});
        IAPPrice.push_back(p.productPrice);
    }
}

void PurchaseController::OnDestroy() {
    *alive_ = false;
    if (!registered_) return;
    // The subscribed handlers hold a bare `this`, so they have to be removed before the object
    // goes away.
    if (PurchaseScript* script = PurchaseScript::Instance()) {
        script->InitialisingStates.Unsubscribe(initToken_);
        script->purchaseStates.Unsubscribe(purchaseToken_);
    }
    registered = nullptr;
}

// Subscribes before asking the store to initialise, so that a report sent during that call is not
// missed.
void PurchaseController::Start() {
    if (!registered_) return;
    isInitialised = false;
    if (PurchaseScript* script = PurchaseScript::Instance()) {
        initToken_ = script->InitialisingStates.Subscribe(
            [this](bool initialised, bool hasReceipts, std::vector<qv::StoreProduct> list) {
                OnInitialised(initialised, hasReceipts, list);
            });
        purchaseToken_ = script->purchaseStates.Subscribe(
            [this](bool success, std::string reason, qv::StoreProduct product) {
                PurchaseResult(success, reason, product);
            });
    }
    // With a connection the store is initialised at once; otherwise a check ten times a second
    // waits for one and cancels itself.
    if (InternetConnection::IsAvailable())
        Initialise();
    else
        InvokeRepeating(kCheckConnection, kConnectionCheckSeconds, kConnectionCheckSeconds,
                        [this] { InitializeWhenConnected(); });
    // Runs for the whole life of the controller, but does nothing before a login has passed or
    // when the current player is owed nothing.
    InvokeRepeating(kRetryPending, kRetrySeconds, kRetrySeconds, [this] {
        if (!sessionReady_) return;
        const std::string account = Prefs::Get(PrefKeys::userId);
        // Purchases of other accounts do not count, since CanSendFor would refuse them and the
        // probe would be wasted.
        bool owed = false;
        for (const PendingPurchase& p : PendingPurchases::All())
            owed = owed || p.account == account;
        if (!owed) return;
        // A quiet probe: the retry shows no popup while the server stays out of reach.
        auto alive = alive_;
        ConnectionManager::Get().CheckConnection([this, alive](bool reachable) {
            if (*alive && reachable) RetryPendingCredits();
        });
    });
}

void PurchaseController::Update() {
    if (!registered_) return;
    // Only the change from offline to online triggers a retry, not every connected frame. A change
    // seen before login is passed over, which loses nothing: RetryPendingCredits is called once
    // the login has passed.
    const bool connected = InternetConnection::IsAvailable();
    if (connected && !lastConnection_ && sessionReady_) RetryPendingCredits();
    lastConnection_ = connected;
}

// ----------------------------------------------------------------------------- initialising

void PurchaseController::InitializeWhenConnected() {
    if (!InternetConnection::IsAvailable() || isInitialised) return;
    // The repeating check is stopped before the store is asked, so one return of the connection
    // gives one request. OnInitialised starts the check again if the store refuses.
    CancelInvoke(kCheckConnection);
    Initialise();
}

void PurchaseController::Initialise() {
    PurchaseScript* script = PurchaseScript::Instance();
    if (!script) return;
    if (script->IsInitialized()) {
        // The store was initialised earlier in this run; nothing is asked again.
        Invoke("SetInitialised", initialisationTime, [this] { isInitialised = true; });
        return;
    }
    script->InitializePurchasing();
}

void PurchaseController::OnInitialised(bool initialised, bool hasReceipts,
                                       const std::vector<qv::StoreProduct>& withReceipts) {
    if (!initialised) {
        // Asked again once the connection is there, but not at once: a store that refuses
        // would otherwise be asked ten times a second.
        Invoke("RetryInitialisation", kInitialisationRetrySeconds, [this] {
            InvokeRepeating(kCheckConnection, kConnectionCheckSeconds, kConnectionCheckSeconds,
                            [this] { InitializeWhenConnected(); });
        });
    }
    // Of these products only the non-consumable ones have an effect, because PurchaseResult
    // returns early for coin packs.
    if (hasReceipts)
        for (const qv::StoreProduct& product : withReceipts)
            PurchaseResult(true, PurchaseScript::kPurchased, product);
    // The flag takes the result after initialisationTime, 7 seconds by default. After a failure it
    // is set to false at 7 seconds, before the new check begins at 10, so InitializeWhenConnected
    // is not held back by it.
    Invoke("SetInitialised", initialisationTime,
           [this, initialised] { isInitialised = initialised; });
}

// ---------------------------------------------------------------------------------- buying

void PurchaseController::PurchaseConsumableProduct(int index) {
    PurchaseScript* script = PurchaseScript::Instance();
    // With four products, positions 0 to 3 pass, while -1 and 4 raise the failure event so that
    // the player gets an answer.
    if (!script || index < 0 || static_cast<size_t>(index) >= script->androidProducts.size()) {
        qv::Log("purchases: no coin pack at position " + std::to_string(index));
        onPurchaseFailed().Raise(FailureText(PurchaseScript::kNotAvailable));
        return;
    }
    Buy(script->androidProducts[static_cast<size_t>(index)].id);
}

void PurchaseController::Buy(std::string_view productId) {
    PurchaseScript* script = PurchaseScript::Instance();
    if (!script) {
        onPurchaseFailed().Raise(FailureText(PurchaseScript::kNotInitialized));
        return;
    }
    // Remembered before the store is asked, since the outcome is matched against it.
    // CreditPurchase and CreditSettled compare it with the product id to tell whether the player
    // is waiting for this pack.
    buying_ = std::string(productId);
    script->BuyProductID(productId);
}

// Takes the store's verdict, not the server's. A failure ends the wait here, while a coin pack
// that succeeds keeps buying_ set until its credit is settled or delayed.
void PurchaseController::PurchaseResult(bool success, const std::string& reason,
                                        const qv::StoreProduct& product) {
    if (!success) {
        // Said at once; the busy overlay is not left to run into its time limit.
        HideLoadingPanel();
        // Without this, a later credit of an older purchase of the same pack would be taken for
        // the one the player is waiting for.
        buying_.clear();
        onPurchaseFailed().Raise(FailureText(reason));
        return;
    }
    if (product.type == qv::ProductType::Consumable) return;  // credited by CreditPurchase
    if (buying_ == product.id) buying_.clear();
    if (nonConsumeSuccess) nonConsumeSuccess();
}

// -------------------------------------------------------------------------------- crediting

bool PurchaseController::CanSendFor(const std::string& account) const {
    // A receipt goes out only under the login it belongs to. If player A bought the pack and B is
    // signed in, the record waits until A is back. An empty account never matches, even when no
    // user id is stored.
    return sessionReady_ && !account.empty() && Prefs::Get(PrefKeys::userId) == account &&
           !Prefs::Get(PrefKeys::accessToken).empty();
}

// Records first and sends second, so a purchase whose sending is cut short is found again by
// RetryPendingCredits. It may be called repeatedly for one transaction: the list keeps one record,
// and SendCredit holds back a second request while one is in flight.
void PurchaseController::CreditPurchase(const qv::StoreProduct& purchase) {
    const Product* product = StoreCatalog::Shipped().ById(purchase.id);
    if (!product || product->productType != qv::ProductType::Consumable ||
        purchase.receipt.empty() || purchase.transactionID.empty()) {
        // Left open at the store: it comes again, and a catalogue that knows it credits it.
        qv::Log("purchases: " + purchase.id + " is not a coin pack of this catalogue");
        return;
    }
    // The number of coins comes from the shipped catalogue by product id. When the delivery names
    // no account, the purchase is booked to the current user id.
    PendingPurchase pending{
        purchase.transactionID, purchase.id, product->diamonds, purchase.receipt,
        purchase.accountId.empty() ? Prefs::Get(PrefKeys::userId) : purchase.accountId};
    PendingPurchases::Add(pending);  // already recorded when delivered again
    // False for packs delivered without a purchase by the player in this run; those are credited
    // without overlay or delay message.
    const bool playerWaits = buying_ == purchase.id;
    // Not an error: the record stays in the list for a later retry. A waiting player is released
    // from the overlay and told that the coins will follow.
    if (!CanSendFor(pending.account)) {
        if (playerWaits) {
            buying_.clear();
            HideLoadingPanel();
            onCreditDelayed().Raise(pending.coins);
        }
        return;
    }
    if (playerWaits) ShowLoadingPanel();
    SendCredit(pending);
}

void PurchaseController::RetryPendingCredits() {
    // Must be set before the loop, because CanSendFor refuses everything until it is. It is not
    // reset in this class, so account changes are caught by the user id comparison instead.
    sessionReady_ = true;
    // All returns its own copy, so a credit that settles during the loop can remove its record
    // without disturbing the iteration.
    for (const PendingPurchase& p : PendingPurchases::All())
        if (CanSendFor(p.account)) SendCredit(p);
}

void PurchaseController::SendCredit(const PendingPurchase& purchase) {
    // Real time since startup is compared with the time of the last send. A credit sent at second
    // 100 blocks a resend at 180, since 80 is below 90, but one at 200 goes out again.
    const double now = engine().time().realtimeSinceStartup();
    if (auto it = sending_.find(purchase.transactionId);
        it != sending_.end() && now - it->second < kCreditTimeoutSeconds)
        return;  // one credit of a receipt in flight at a time
    sending_[purchase.transactionId] = now;
    auto alive = alive_;
    // Made anew for each request and shared by its two handlers, so the first answer counts and
    // later ones of the same request are ignored.
    auto settled = std::make_shared<bool>(false);
    qv::Log("purchases: crediting " + purchase.productId + " (" + purchase.transactionId + ")");
    // The handlers capture the purchase by value, because the reference passed in need not outlive
    // this call.
    RestApiMethods::getInstance().UserCoinUpdate(
        static_cast<int>(CoinUpdateType::Adjustment), purchase.coins, purchase.receipt,
        [this, alive, settled, purchase](BadRequestType kind) {
            if (*settled || !*alive) return;  // an unreachable server reports twice
            *settled = true;
            qv::Log("purchases: the credit of " + purchase.transactionId +
                    " failed: " + std::to_string(kind.value()));
            // 230: the server credited this receipt before (its answer was lost).
            CreditSettled(purchase, kind == BadRequestType::InsufficientResouce);
        },
        [this, alive, settled, purchase](const UserCoinUpdateResponse&) {
            if (*settled || !*alive) return;
            *settled = true;
            CreditSettled(purchase, true);
            // Raised after the record and the overlay are dealt with, and only for a direct
            // success. A receipt the server had credited before is settled without this event.
            onSuccessfullCoinPurchase().Raise(purchase.coins);
        });
}

// The common end of both answers. Only a credited purchase leaves the list and is confirmed to the
// store; any other stays in both places for the next attempt.
void PurchaseController::CreditSettled(const PendingPurchase& purchase, bool credited) {
    // Frees the transaction at once, so after a failed answer the next retry need not wait out the
    // 90 seconds.
    sending_.erase(purchase.transactionId);
    const bool playerWaits = buying_ == purchase.productId;
    if (playerWaits) {
        buying_.clear();
        HideLoadingPanel();
    }
    if (!credited) {
        if (playerWaits) onCreditDelayed().Raise(purchase.coins);
        return;
    }
    PendingPurchases::Remove(purchase.transactionId);
    // The store is told only after the server has answered; confirming earlier would close the
    // purchase while its coins were still owed. With no script or store at hand this step is
    // skipped.
    if (PurchaseScript* script = PurchaseScript::Instance())
        if (qv::Purchasing* store = script->sdk())
            store->ConfirmPendingPurchase(AsStoreProduct(purchase));
    // Passes 0 rather than the coins of the pack, since the server has already credited them.
    CurrencyController::CreditBalance(0);
}

// ------------------------------------------------------------------------------------ texts

std::string PurchaseController::FailureText(const std::string& name) {
    // Names are matched exactly, and those of the store and of PurchaseScript share one sentence
    // where they mean the same to the player. An unknown name falls through to the general
    // sentence at the end, so the result is never empty.
    if (name == "UserCancelled") return "Purchase cancelled. Nothing was charged.";
    if (name == "PaymentDeclined") return "The purchase failed: the payment was declined.";
    if (name == "PurchasingUnavailable" || name == PurchaseScript::kNotInitialized)
        return "The purchase failed: the store cannot be reached right now.";
    if (name == "ProductUnavailable" || name == PurchaseScript::kNotAvailable)
        return "The purchase failed: this pack is not on sale right now.";
    if (name == "ExistingPurchasePending")
        return "The purchase failed: another purchase is still open.";
    if (name == PurchaseScript::kNotSignedIn) return "The purchase failed: sign in first.";
    return "The purchase failed.";
}
