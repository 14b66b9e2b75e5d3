// The scriptable purchase service of tests.
#include "platform/headless/FakePurchasing.h"

#include <algorithm>
#include <utility>

namespace qv {

// Acts out a store's purchase cycle for a listener. After a successful Initialize,
// InitiatePurchase opens at most one purchase, and the dialog or Answer settles it through
// Resolve. A bought or delivered purchase goes through Process, which keeps it in unconfirmed_
// until the listener returns Complete or the game confirms it. Whatever is left there is delivered
// again at the next successful Initialize.
void FakePurchasing::Initialize(const std::vector<ProductDefinition>& products,
                                StoreListener* listener) {
    ++initializations;
    listener_ = listener;
    if (failInitialization) {
        if (listener_)
            listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
        return;
    }
    // Products the game defines but the store does not sell are listed as unavailable.
    for (const ProductDefinition& d : products) {
        // Also keeps a repeated Initialize from listing a product twice.
        if (WithID(d.id)) continue;
        StoreProduct missing;
        missing.id = d.id;
        missing.type = d.type;
        catalogue.push_back(missing);
    }
    // Set before the listener is told, so that it can start a purchase from OnInitialized. Old
    // purchases follow only once it has the catalogue.
    initialized_ = true;
    if (listener_) listener_->OnInitialized(catalogue);
    RedeliverUnconfirmed();
}

void FakePurchasing::ClearListener(const StoreListener* listener) {
    // A listener that has already been replaced cannot remove its successor.
    if (listener_ == listener) listener_ = nullptr;
}

const StoreProduct* FakePurchasing::WithID(std::string_view productId) const {
    // The pointer returned leads into `catalogue` and is good only until that vector changes.
    for (const StoreProduct& p : catalogue)
        if (p.id == productId) return &p;
    return nullptr;
}

void FakePurchasing::InitiatePurchase(std::string_view productId, std::string_view accountId) {
    // Recorded before any check, so refused attempts are in `started` too.
    started.push_back({std::string(productId), std::string(accountId)});
    const StoreProduct* product = WithID(productId);
    StoreProduct failed;
    failed.id = std::string(productId);
    auto fail = [&](PurchaseFailureReason reason) {
        // For an unknown id the listener gets a product with only the id filled in.
        if (listener_) listener_->OnPurchaseFailed(product ? *product : failed, reason);
    };
    if (!initialized_) return fail(PurchaseFailureReason::PurchasingUnavailable);
    if (!product || !product->availableToPurchase)
        return fail(PurchaseFailureReason::ProductUnavailable);
    // The purchase already open stays open; only the new one fails.
    if (open_) return fail(PurchaseFailureReason::ExistingPurchasePending);
    // Set before the dialog opens, so that an answer given inside Open finds the purchase. With no
    // dialog it waits for Answer.
    open_ = started.back();
    if (dialog_) dialog_->Open(*product, [this](PurchaseChoice choice) { Resolve(choice); });
}

bool FakePurchasing::Answer(PurchaseChoice choice) {
    if (!open_) return false;
    Resolve(choice);
    return true;
}

void FakePurchasing::Resolve(PurchaseChoice choice) {
    if (!open_) return;
    // Emptied before anything is called, so a second answer is ignored and the listener may start
    // another purchase from its callback.
    const Started purchase = *std::exchange(open_, std::nullopt);
    if (dialog_) dialog_->Close();
    if (choice == PurchaseChoice::Buy) {
        Process(Make(purchase.productId, purchase.accountId, {}));
        return;
    }
    if (listener_)
        listener_->OnPurchaseFailed(*WithID(purchase.productId),
                                    choice == PurchaseChoice::Cancel
                                        ? PurchaseFailureReason::UserCancelled
                                        : PurchaseFailureReason::PaymentDeclined);
}

StoreProduct FakePurchasing::Deliver(const std::string& productId, const std::string& accountId,
                                     std::string transaction) {
    StoreProduct purchase = Make(productId, accountId, std::move(transaction));
    // Needs no initialisation: without a listener the purchase just waits in unconfirmed_.
    Process(purchase);
    return purchase;
}

std::string FakePurchasing::ReceiptFor(const std::string& transaction, const std::string& productId,
                                       const std::string& accountId) {
    return "fake-receipt:" + transaction + ":" + productId + ":" + accountId;
}

StoreProduct FakePurchasing::Make(const std::string& productId, const std::string& accountId,
                                  std::string transaction) {
    StoreProduct purchase;
    if (const StoreProduct* known = WithID(productId)) purchase = *known;
    purchase.id = productId;
    purchase.transactionID =
        transaction.empty() ? "T" + std::to_string(nextTransaction_++) : std::move(transaction);
    purchase.receipt = ReceiptFor(purchase.transactionID, productId, accountId);
    purchase.accountId = accountId;
    purchase.hasReceipt = true;
    return purchase;
}

void FakePurchasing::Process(const StoreProduct& purchase) {
    const bool known = std::any_of(unconfirmed_.begin(), unconfirmed_.end(), [&](const auto& p) {
        return p.transactionID == purchase.transactionID;
    });
    // Stored before the listener is called, because the listener may confirm it during that call.
    // A repeated transaction is not stored twice but still reaches the listener.
    if (!known) unconfirmed_.push_back(purchase);
    if (listener_ && listener_->ProcessPurchase(purchase) == PurchaseProcessingResult::Complete)
        ConfirmPendingPurchase(purchase);
}

void FakePurchasing::ConfirmPendingPurchase(const StoreProduct& purchase) {
    // Every call adds an entry, even for a transaction that was confirmed before.
    confirmed.push_back(purchase.transactionID);
    std::erase_if(unconfirmed_,
                  [&](const StoreProduct& p) { return p.transactionID == purchase.transactionID; });
}

void FakePurchasing::RedeliverUnconfirmed() {
    // Works on a copy, since Process may erase from unconfirmed_ during the loop.
    const std::vector<StoreProduct> again = unconfirmed_;
    for (const StoreProduct& p : again)
        Process(p);
}

}  // namespace qv
