// Purchasing: what the game expects of an in-app-purchase service. The game initialises it with
// its product list and a listener; the store answers with its products (availability, price
// text, receipts), delivers every completed purchase to ProcessPurchase until the game confirms
// it, and reports failed purchases with a reason. Every result reaches the listener on the main
// thread (from the frame loop), never from inside the call that started it unless the call can
// answer without waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class ProductType : std::int32_t { Consumable = 0, NonConsumable = 1, Subscription = 2 };

// What the game sells: an id the store knows and its type.
struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

// A product as the store describes it. A purchase delivered to ProcessPurchase carries its
// receipt, transaction id and account; a product listed at initialisation carries them only when
// the store holds a receipt for it (a non-consumable that was bought).
struct StoreProduct {
    std::string id;
    ProductType type = ProductType::Consumable;
    bool availableToPurchase = false;
    std::string localizedTitle;
    std::string localizedPriceString;
    bool hasReceipt = false;
    std::string receipt;        // the store's signed proof of the purchase
    std::string transactionID;  // one purchase's id
    std::string accountId;      // the game account a purchase was made for
};

enum class PurchaseFailureReason : std::int32_t {
    PurchasingUnavailable,    // the store cannot be reached or is not initialised
    ExistingPurchasePending,  // another purchase is still open
    ProductUnavailable,       // unknown or not for sale
    SignatureInvalid,         // the store's answer could not be trusted
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};
std::string_view ReasonName(PurchaseFailureReason reason);

enum class InitializationFailureReason : std::int32_t {
    PurchasingUnavailable,  // the store cannot be reached
    NoProductsAvailable,    // none of the game's products is on sale
    AppNotKnown,
};
std::string_view ReasonName(InitializationFailureReason reason);

// Complete: the purchase is finished (consumed). Pending: the game finishes it later with
// ConfirmPendingPurchase; until then the store delivers it again at every initialisation.
enum class PurchaseProcessingResult : std::int32_t { Complete = 0, Pending = 1 };

class StoreListener {
  public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized(const std::vector<StoreProduct>& products) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const StoreProduct& purchase) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

// The player's answer in the confirmation dialog of a store that lets the game draw it.
enum class PurchaseChoice : std::int32_t { Buy, Cancel, Decline };

// The confirmation dialog, drawn by the game for a store that has none of its own. Open shows it
// for `product`; `answer` gets the player's choice once. Close follows once the store has acted
// on the choice (or gave up).
class PurchaseDialog {
  public:
    virtual ~PurchaseDialog() = default;
    virtual void Open(const StoreProduct& product, std::function<void(PurchaseChoice)> answer) = 0;
    virtual void Close() = 0;
};

class Purchasing {
  public:
    virtual ~Purchasing() = default;

    // Starts the initialisation; the listener hears OnInitialized or OnInitializeFailed, then
    // ProcessPurchase for every purchase not yet confirmed. A listener set earlier is replaced.
    virtual void Initialize(const std::vector<ProductDefinition>& products,
                            StoreListener* listener) = 0;
    virtual bool IsInitialized() const = 0;
    // Forgets the listener (it is going away); nothing more is delivered to it.
    virtual void ClearListener(const StoreListener* listener) = 0;

    // The product as the store last described it, or null.
    virtual const StoreProduct* WithID(std::string_view productId) const = 0;

    // Buys `productId` for the game account `accountId`, which the receipt names. The outcome
    // goes to ProcessPurchase or OnPurchaseFailed.
    virtual void InitiatePurchase(std::string_view productId, std::string_view accountId) = 0;
    // Finishes a purchase that ProcessPurchase left pending; it is not delivered again.
    virtual void ConfirmPendingPurchase(const StoreProduct& purchase) = 0;

    // Restores bought non-consumables (stores that support it); `done` gets whether it worked.
    virtual bool SupportsRestore() const { return false; }
    virtual void RestoreTransactions(std::function<void(bool)> done) {
        if (done) done(false);
    }

    // The confirmation dialog of a store that lets the game draw it; others ignore it.
    virtual void SetPurchaseDialog(PurchaseDialog* dialog) { (void)dialog; }
};

}  // namespace qv
