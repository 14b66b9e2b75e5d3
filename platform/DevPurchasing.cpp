// The development store over HTTP.
#include "platform/DevPurchasing.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace qv {
namespace {

// Ids that go into an address as they are: store ids, accounts and transactions never need
// escaping, and anything else is refused rather than sent.
bool IsPlainId(std::string_view id) {
    // Callers join these ids into query strings unescaped, so a character such as '&' or '=' would
    // change the request. "gems_100.big" passes; an empty id, "a b" or a 65-character id does not.
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Malformed text yields a discarded value instead of an exception. That value is not an object, so
// the is_object() tests of the callers cover it too.
nlohmann::json Parse(const HttpResponse& r) {
    return nlohmann::json::parse(r.body, nullptr, /*allow_exceptions=*/false);
}

// An absent member, a member of another type and a non-object parent all give an empty string, so
// callers test for empty alone. The contains() test has to come first, because indexing a const
// object with an absent key is undefined.
std::string StringMember(const nlohmann::json& object, const char* key) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_string()) return {};
    return object[key].get<std::string>();
}

// The store's reason for a refused purchase, from its error answer.
PurchaseFailureReason ReasonOf(const HttpResponse& r) {
    // Without a connection there is no error answer to read.
    if (r.networkError) return PurchaseFailureReason::PurchasingUnavailable;
    const nlohmann::json body = Parse(r);
    const std::string reason =
        body.is_object() && body.contains("error") ? StringMember(body["error"], "reason") : "";
    // The text is matched against ReasonName, so the names the store sends must stay equal to the
    // ones that function returns. An unreadable body or an unlisted reason ends as Unknown.
    for (auto candidate :
         {PurchaseFailureReason::PurchasingUnavailable,
          PurchaseFailureReason::ExistingPurchasePending, PurchaseFailureReason::ProductUnavailable,
          PurchaseFailureReason::SignatureInvalid, PurchaseFailureReason::UserCancelled,
          PurchaseFailureReason::PaymentDeclined, PurchaseFailureReason::DuplicateTransaction})
        if (reason == ReasonName(candidate)) return candidate;
    return PurchaseFailureReason::Unknown;
}

// Unrecognised or empty text gives the fallback. OnProducts passes the type the game defined, so
// an offer without a type counts as matching.
ProductType TypeOf(const std::string& text, ProductType fallback) {
    if (text == "consumable") return ProductType::Consumable;
    if (text == "non-consumable") return ProductType::NonConsumable;
    if (text == "subscription") return ProductType::Subscription;
    return fallback;
}

}  // namespace

DevPurchasing::DevPurchasing(HttpClient& http, std::string serverBase, DeviceInfo& storeUser)
    : http_(http), base_(std::move(serverBase)), storeUser_(storeUser) {
    while (!base_.empty() && base_.back() == '/')
        base_.pop_back();
}

DevPurchasing::~DevPurchasing() {
    *alive_ = false;
}

// The id is fetched on the first call and kept, the "unnamed" substitute included, so all requests
// of one run carry the same user.
const std::string& DevPurchasing::storeUser() {
    if (user_.empty()) {
        user_ = storeUser_.UniqueIdentifier();
        // The id goes into addresses as it is.
        if (!IsPlainId(user_)) user_ = "unnamed";
    }
    return user_;
}

// The comparison keeps a listener that has already been replaced from removing its successor.
void DevPurchasing::ClearListener(const StoreListener* listener) {
    if (listener_ == listener) listener_ = nullptr;
}

// The pointer leads into products_, which OnProducts replaces as a whole, so don't keep it across
// a new initialisation. Before the first product list the result is null.
const StoreProduct* DevPurchasing::WithID(std::string_view productId) const {
    for (const StoreProduct& p : products_)
        if (p.id == productId) return &p;
    return nullptr;
}

StoreProduct* DevPurchasing::Find(std::string_view productId) {
    return const_cast<StoreProduct*>(std::as_const(*this).WithID(productId));
}

void DevPurchasing::Initialize(const std::vector<ProductDefinition>& products,
                               StoreListener* listener) {
    // Both are stored before the check for a request under way, because OnProducts reads them when
    // the answer arrives. A second call with other products is thus served by the first request.
    listener_ = listener;
    definitions_ = products;
    if (initializing_) return;  // the answer under way serves the new listener too
    initializing_ = true;
    std::weak_ptr<bool> alive = alive_;
    http_.Get(base_ + "/store/products", 0, [this, alive](const HttpResponse& r) {
        if (alive.expired() || !*alive.lock()) return;
        OnProducts(r);
    });
}

void DevPurchasing::OnProducts(const HttpResponse& r) {
    // Cleared before the listener hears anything, so that it can call Initialize again from its
    // failure callback and get a new request.
    initializing_ = false;
    const nlohmann::json body = Parse(r);
    // A failed request, a body that is not JSON and a body without a product array are treated
    // alike. products_ keeps its earlier contents.
    if (r.networkError || r.httpError || !body.is_object() || !body.contains("products") ||
        !body["products"].is_array()) {
        Log("store: the product list could not be read" +
            (r.error.empty() ? std::string() : ": " + r.error));
        if (listener_)
            listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
        return;
    }
    std::vector<StoreProduct> products;
    bool anyAvailable = false;
    // The game's definitions lead: a product the store does not list still gets an entry, and one
    // the game did not define is left out.
    for (const ProductDefinition& definition : definitions_) {
        StoreProduct product;
        product.id = definition.id;
        product.type = definition.type;
        // The loop runs to the end, so if the store lists an id twice the later entry wins.
        for (const nlohmann::json& offered : body["products"]) {
            if (StringMember(offered, "id") != definition.id) continue;
            // A product defined as Consumable but offered as "subscription" cannot be bought,
            // though its title and price are still filled in.
            product.availableToPurchase =
                TypeOf(StringMember(offered, "type"), definition.type) == definition.type;
            product.localizedTitle = StringMember(offered, "title");
            product.localizedPriceString = StringMember(offered, "price");
        }
        anyAvailable = anyAvailable || product.availableToPurchase;
        products.push_back(std::move(product));
    }
    products_ = std::move(products);
    if (!anyAvailable) {
        if (listener_)
            listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        return;
    }
    // Set before the callback, so the listener can start a purchase from within OnInitialized.
    // Open purchases are requested after it, so they reach a listener that already knows the
    // products.
    initialized_ = true;
    if (listener_) listener_->OnInitialized(products_);
    Redeliver();
}

// Asks for the purchases the store still holds open and sends them through Deliver, the same path
// as a fresh purchase. A failure here is logged and leaves the initialisation standing.
void DevPurchasing::Redeliver() {
    std::weak_ptr<bool> alive = alive_;
    http_.Get(base_ + "/store/purchases?user=" + storeUser(), 0,
              [this, alive](const HttpResponse& r) {
                  if (alive.expired() || !*alive.lock()) return;
                  const nlohmann::json body = Parse(r);
                  if (r.networkError || r.httpError || !body.is_object() ||
                      !body.contains("purchases") || !body["purchases"].is_array()) {
                      Log("store: open purchases could not be read");
                      return;
                  }
                  for (const nlohmann::json& open : body["purchases"]) {
                      const StoreProduct* product = WithID(StringMember(open, "product_id"));
                      const std::string receipt = StringMember(open, "receipt");
                      const std::string transaction = StringMember(open, "transaction_id");
                      // An entry for an unknown product, or without receipt or transaction, is
                      // passed over and not confirmed.
                      if (!product || receipt.empty() || transaction.empty()) continue;
                      // The receipt goes into a copy, so the entry in products_ stays free of
                      // purchase data.
                      StoreProduct purchase = *product;
                      purchase.receipt = receipt;
                      purchase.transactionID = transaction;
                      purchase.accountId = StringMember(open, "account");
                      purchase.hasReceipt = true;
                      Deliver(std::move(purchase));
                  }
              });
}

// A product that is not in the list is reported with its id alone. purchaseOpen_ is left as it is,
// since a refusal with ExistingPurchasePending must not end the purchase already running; callers
// that end one clear the flag first.
void DevPurchasing::Fail(const std::string& productId, PurchaseFailureReason reason) {
    StoreProduct product;
    if (const StoreProduct* known = WithID(productId))
        product = *known;
    else
        product.id = productId;
    if (listener_) listener_->OnPurchaseFailed(product, reason);
}

void DevPurchasing::InitiatePurchase(std::string_view productId, std::string_view accountId) {
    // Copied because the dialog's callback needs the id after the caller's view may be gone; the
    // account is copied for the same reason.
    const std::string id(productId);
    const StoreProduct* product = WithID(id);
    if (!initialized_) return Fail(id, PurchaseFailureReason::PurchasingUnavailable);
    // The id must be plain because OnChoice puts it into the address.
    if (!product || !product->availableToPurchase || !IsPlainId(id))
        return Fail(id, PurchaseFailureReason::ProductUnavailable);
    if (purchaseOpen_) return Fail(id, PurchaseFailureReason::ExistingPurchasePending);
    if (!IsPlainId(accountId) || !dialog_) return Fail(id, PurchaseFailureReason::Unknown);
    // Set before the dialog opens: if the dialog answered at once with Cancel, setting it
    // afterwards would leave the purchase open for good.
    purchaseOpen_ = true;
    std::weak_ptr<bool> alive = alive_;
    dialog_->Open(*product,
                  [this, alive, id, account = std::string(accountId)](PurchaseChoice choice) {
                      if (alive.expired() || !*alive.lock()) return;
                      OnChoice(id, account, choice);
                  });
}

// Cancel ends here without a request. Buy and decline both go to the store, and the purchase stays
// open, dialog included, until OnPurchaseAnswer.
void DevPurchasing::OnChoice(const std::string& productId, const std::string& accountId,
                             PurchaseChoice choice) {
    if (choice == PurchaseChoice::Cancel) {
        // The player changed their mind: the store is never asked.
        purchaseOpen_ = false;
        if (dialog_) dialog_->Close();
        return Fail(productId, PurchaseFailureReason::UserCancelled);
    }
    // The parts need no escaping: InitiatePurchase checked product and account, and storeUser()
    // checks its own value. Buying "gems" for "a1" as "u1" asks for
    // user=u1&product=gems&account=a1&outcome=buy.
    const std::string url = base_ + "/store/purchase?user=" + storeUser() +
                            "&product=" + productId + "&account=" + accountId +
                            "&outcome=" + (choice == PurchaseChoice::Buy ? "buy" : "decline");
    std::weak_ptr<bool> alive = alive_;
    http_.Get(url, 0, [this, alive, productId, accountId](const HttpResponse& r) {
        if (alive.expired() || !*alive.lock()) return;
        OnPurchaseAnswer(productId, accountId, r);
    });
}

void DevPurchasing::OnPurchaseAnswer(const std::string& productId, const std::string& accountId,
                                     const HttpResponse& r) {
    // The purchase is closed before the listener is told, so its callback can start the next one
    // without being refused as pending.
    purchaseOpen_ = false;
    if (dialog_) dialog_->Close();
    const nlohmann::json body = Parse(r);
    const std::string receipt = StringMember(body, "receipt");
    const std::string transaction = StringMember(body, "transaction_id");
    // An answer that succeeds but lacks a receipt or a transaction id also counts as failed; with
    // no error object in it, the reason becomes Unknown.
    if (r.networkError || r.httpError || receipt.empty() || transaction.empty()) {
        const PurchaseFailureReason reason = ReasonOf(r);
        Log("store: the purchase of " + productId + " failed: " + std::string(ReasonName(reason)));
        return Fail(productId, reason);
    }
    StoreProduct purchase = *WithID(productId);
    purchase.receipt = receipt;
    purchase.transactionID = transaction;
    purchase.accountId = accountId;
    purchase.hasReceipt = true;
    Deliver(std::move(purchase));
}

// Complete confirms the purchase at once. With another result it stays open at the store until the
// game calls ConfirmPendingPurchase itself.
void DevPurchasing::Deliver(StoreProduct purchase) {
    if (!listener_) return;  // delivered again at the next initialisation
    if (listener_->ProcessPurchase(purchase) == PurchaseProcessingResult::Complete)
        ConfirmPendingPurchase(purchase);
}

void DevPurchasing::ConfirmPendingPurchase(const StoreProduct& purchase) {
    // The transaction id comes from the store's answer and goes into the address unescaped, so one
    // that is not plain is not sent.
    if (!IsPlainId(purchase.transactionID)) return;
    std::weak_ptr<bool> alive = alive_;
    const std::string transaction = purchase.transactionID;
    http_.Get(base_ + "/store/consume?user=" + storeUser() + "&transaction=" + transaction, 0,
              [alive, transaction](const HttpResponse& r) {
                  if (alive.expired() || !*alive.lock()) return;
                  // Not fatal: an unconfirmed purchase comes again at the next start, and the
                  // game finishes it again.
                  if (r.networkError || r.httpError)
                      Log("store: purchase " + transaction + " could not be confirmed");
              });
}

}  // namespace qv
