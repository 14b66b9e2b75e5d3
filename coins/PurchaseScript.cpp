// The game's side of the purchase store.
#include "coins/PurchaseScript.h"

#include "coins/PurchaseController.h"
#include "coins/StoreCatalog.h"
#include "coins/StoreScreen.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/PlatformExtras.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"

namespace {
// Stands between the platform's store and the rest of the game, turning store callbacks into two
// events that listeners subscribe to. Awake copies the catalogue into `androidProducts`,
// InitializePurchasing passes that list on with this object as listener, and the answer updates
// the prices and raises `InitialisingStates`. BuyProductID can start a purchase only after that;
// refusals found before the store is asked go through Fail, later outcomes through ProcessPurchase
// or OnPurchaseFailed, and all of them end in `purchaseStates`.
PurchaseScript* registered = nullptr;
}  // namespace

PurchaseScript* PurchaseScript::Instance() {
    return registered;
}

qv::Purchasing* PurchaseScript::sdk() const {
    qv::PlatformExtras* extras = engine().extras();
    return extras ? extras->purchasing : nullptr;
}

void PurchaseScript::Awake() {
    // A duplicate leaves before `registered_` is set, which is how its OnDestroy later knows to
    // leave the first instance's registration alone.
    if (registered && registered != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    registered = this;
    registered_ = true;
    androidProducts.clear();
    // The entries are copies, so OnInitialized can overwrite the price texts while the catalogue
    // itself stays constant. Until then each entry carries the catalogue's default price and no
    // receipt.
    for (const Product& p : StoreCatalog::Shipped().myStore)
        androidProducts.push_back(
            {p.productId, static_cast<int>(p.productType), p.productPrice, false});
    // The game draws the store's confirmation dialog.
    if (qv::Purchasing* store = sdk()) store->SetPurchaseDialog(StoreScreen::Instance());
}

void PurchaseScript::OnDestroy() {
    // Without this test, a duplicate being destroyed would detach the live instance's listener and
    // dialog and clear the shared pointer.
    if (!registered_) return;
    if (qv::Purchasing* store = sdk()) {
        store->ClearListener(this);
        store->SetPurchaseDialog(nullptr);
    }
    registered = nullptr;
}

bool PurchaseScript::IsInitialized() const {
    const qv::Purchasing* store = sdk();
    return store && store->IsInitialized();
}

// The result points into `androidProducts`, so it must not be kept across a change to that vector.
// Null means the catalogue has no such product.
const ProductInfo* PurchaseScript::Info(std::string_view productId) const {
    for (const ProductInfo& p : androidProducts)
        if (p.id == productId) return &p;
    return nullptr;
}

void PurchaseScript::InitializePurchasing() {
    qv::Purchasing* store = sdk();
    if (!store) {
        qv::Log("purchases: this build has no store");
        // No store means no callback will follow, so the failure is raised here and listeners
        // still get an answer.
        InitialisingStates.Raise(false, false, {});
        return;
    }
    // Nothing is raised in this case; a caller that needs the state asks IsInitialized.
    if (store->IsInitialized()) return;
    std::vector<qv::ProductDefinition> products;
    for (const ProductInfo& p : androidProducts)
        products.push_back({p.id, static_cast<qv::ProductType>(p.type)});
    store->Initialize(products, this);
}

void PurchaseScript::OnInitialized(const std::vector<qv::StoreProduct>& products) {
    std::vector<qv::StoreProduct> withReceipts;
    for (const qv::StoreProduct& product : products) {
        // An empty price from the store keeps the catalogue's text, and a product the catalogue
        // does not list changes nothing here.
        for (ProductInfo& info : androidProducts)
            if (info.id == product.id && !product.localizedPriceString.empty())
                info.localisedPrice = product.localizedPriceString;
        // Consumables and subscriptions are left out even with a receipt. If the store returns a
        // coin pack and one owned non-consumable, the event carries true, true and a list of one.
        if (product.type == qv::ProductType::NonConsumable && product.hasReceipt)
            withReceipts.push_back(product);
    }
    InitialisingStates.Raise(true, !withReceipts.empty(), withReceipts);
}

void PurchaseScript::OnInitializeFailed(qv::InitializationFailureReason reason) {
    qv::Log("purchases: the store could not be initialised: " +
            std::string(qv::ReasonName(reason)));
    InitialisingStates.Raise(false, false, {});
}

// Reports a purchase that never reached the store. The product in the event has only its id filled
// in, so listeners should not read a price or type from it.
void PurchaseScript::Fail(std::string_view productId, const std::string& reason) {
    qv::Log(reason);
    qv::StoreProduct product;
    product.id = std::string(productId);
    purchaseStates.Raise(false, reason, product);
}

void PurchaseScript::BuyProductID(std::string_view productId) {
    qv::Purchasing* store = sdk();
    if (!store || !store->IsInitialized()) return Fail(productId, kNotInitialized);
    const qv::StoreProduct* product = store->WithID(productId);
    // The product must be known on both sides: the store has to offer it and the catalogue has to
    // list it.
    if (!product || !product->availableToPurchase || !Info(productId))
        return Fail(productId, kNotAvailable);
    // The receipt names the player the coins are for.
    const std::string account = Prefs::Get(PrefKeys::userId);
    // Tested before InitiatePurchase, so no purchase is started without an account to attach to
    // it.
    if (account.empty()) return Fail(productId, kNotSignedIn);
    qv::Log("purchases: buying " + std::string(productId));
    store->InitiatePurchase(productId, account);
}

qv::PurchaseProcessingResult PurchaseScript::ProcessPurchase(const qv::StoreProduct& purchase) {
    // The receipt flag is updated before the event is raised, so a listener that calls Info sees
    // the new value.
    for (ProductInfo& info : androidProducts)
        if (info.id == purchase.id) info.hasReciept = purchase.hasReceipt;
    // For a coin pack this success comes before the server has credited anything, so listeners
    // must not take it as proof that the balance has grown.
    purchaseStates.Raise(true, kPurchased, purchase);
    if (purchase.type != qv::ProductType::Consumable) return qv::PurchaseProcessingResult::Complete;
    // A coin pack stays open at the store until the server has credited it; the controller
    // confirms it then.
    if (PurchaseController* controller = PurchaseController::instance())
        controller->CreditPurchase(purchase);
    // Pending is returned even when there is no controller, so an uncredited coin pack is not
    // closed at the store.
    return qv::PurchaseProcessingResult::Pending;
}

void PurchaseScript::OnPurchaseFailed(const qv::StoreProduct& product,
                                      qv::PurchaseFailureReason reason) {
    HideLoadingPanel();
    // Listeners get the name of the failure reason here, where Fail passes a full sentence; both
    // arrive through the same event.
    const std::string name(qv::ReasonName(reason));
    qv::Log("purchases: " + product.id + " failed: " + name);
    purchaseStates.Raise(false, name, product);
}
