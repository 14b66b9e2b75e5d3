// Buying catalogue products by name.
#include "coins/InAppManager.h"

#include "coins/PurchaseController.h"
#include "coins/PurchaseScript.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace {
// Buys a catalogue product by name and follows that one purchase by its id. BuyConsumableByName
// sets currentProductId and hands the id to PurchaseController, or to PurchaseScript when there is
// no controller; the result returns through purchaseStates to OnPurchaseState, which raises the
// matching event. Awake has to claim the slot before Start runs, because Start and OnDestroy act
// only for the instance that holds it.
InAppManager* registered = nullptr;
}  // namespace

InAppManager* InAppManager::Instance() {
    return registered;
}

void InAppManager::Awake() {
    if (registered && registered != this) {
        // registered_ stays false in the duplicate, so its OnDestroy leaves the slot and the first
        // instance's subscriptions alone.
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    registered = this;
    registered_ = true;
    inAppAssetManager = StoreCatalog::Shipped();
}

void InAppManager::OnDestroy() {
    if (!registered_) return;
    if (PurchaseScript* script = PurchaseScript::Instance()) {
        script->InitialisingStates.Unsubscribe(initToken_);
        script->purchaseStates.Unsubscribe(purchaseToken_);
    }
    registered = nullptr;
}

void InAppManager::Start() {
    if (!registered_) return;
    // Makes allProductsMap usable before the store has answered; purchasedProductsMap stays empty
    // until receipts arrive.
    FillMaps({});
    // The store is initialised once for the whole game (PurchaseController); this follows it.
    if (PurchaseScript* script = PurchaseScript::Instance()) {
        initToken_ = script->InitialisingStates.Subscribe(
            [this](bool initialised, bool, std::vector<qv::StoreProduct> withReceipts) {
                // A failed initialisation leaves both maps as they were.
                if (initialised) FillMaps(withReceipts);
            });
        purchaseToken_ = script->purchaseStates.Subscribe(
            [this](bool success, std::string reason, qv::StoreProduct product) {
                OnPurchaseState(success, reason, product);
            });
    }
}

void InAppManager::FillMaps(const std::vector<qv::StoreProduct>& withReceipts) {
    allProductsMap.clear();
    purchasedProductsMap.clear();
    for (const Product& p : inAppAssetManager.myStore)
        allProductsMap[p.productId] = p;
    // Both maps are rebuilt from nothing, so a repeated call adds no leftovers. A receipt whose id
    // is not in the catalogue is skipped.
    for (const qv::StoreProduct& bought : withReceipts)
        if (const Product* p = inAppAssetManager.ById(bought.id))
            purchasedProductsMap[p->productId] = *p;
}

bool InAppManager::BuyConsumableByName(std::string_view name) {
    const Product* product = inAppAssetManager.ByName(name);
    if (!product) {
        // Nothing is bought in its place: the player asked for this product only.
        qv::Log("BuyConsumableByName: FAIL. No product named '" + std::string(name) + "'");
        return false;
    }
    // Set before the purchase is started: a result reported during that call would otherwise meet
    // an empty id and be ignored.
    currentProductId = product->productId;
    currentProductPrice = product->diamonds;
    if (PurchaseController* controller = PurchaseController::instance())
        controller->Buy(currentProductId);
    else if (PurchaseScript* script = PurchaseScript::Instance())
        script->BuyProductID(currentProductId);
    else
        qv::Log(PurchaseScript::kNotInitialized);
    return true;
}

void InAppManager::OnPurchaseState(bool success, const std::string& reason,
                                   const qv::StoreProduct& product) {
    if (currentProductId.empty()) return;  // not a purchase this buyer started
    if (!success) {
        // Another product's failure must not end the purchase being followed.
        if (product.id != currentProductId) return;
        qv::Log("InAppManager: " + product.id + " failed: " + reason);
        currentProductId.clear();
        onPurchaseFailed.Raise(product.id);
        return;
    }
    if (product.id != currentProductId) {
        qv::Log("ProcessPurchase: FAIL. Unrecognized product: '" + product.id + "'");
        onPurchaseFailed.Raise(product.id);
        return;
    }
    // Cleared before the event is raised, so a listener that starts another purchase does not have
    // its new id wiped afterwards.
    currentProductId.clear();
    // Consumables can be bought again and are therefore not recorded as owned.
    if (product.type != qv::ProductType::Consumable)
        if (const Product* p = inAppAssetManager.ById(product.id))
            purchasedProductsMap[p->productId] = *p;
    onPurchaseSuccess.Raise(product.id);
}

void InAppManager::RestorePurchases() {
    PurchaseScript* script = PurchaseScript::Instance();
    // `store` is null when there is no PurchaseScript, which is then handled like a platform that
    // cannot restore.
    qv::Purchasing* store = script ? script->sdk() : nullptr;
    if (!store || !store->SupportsRestore()) {
        qv::Log(std::string("RestorePurchases FAIL. Not supported on this platform. Current = ") +
                kPlatform);
        return;
    }
    store->RestoreTransactions([this](bool restored) {
        if (!restored) return;
        onPurchasedListing.Raise(purchasedProductsMap);
    });
}
