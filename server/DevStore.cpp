// The development store's routes.
#include "server/DevStore.h"

#include "server/Crypto.h"
#include "server/DatabasePool.h"
#include "server/Envelope.h"
#include "server/StoreKey.h"
#include "server/StoreReceipt.h"
#include "server/Text.h"

#include <nlohmann/json.hpp>

namespace quorvelle::server {
namespace {

// Sells catalogue products for signed receipts and keeps a sale open until the game confirms it.
// Purchase stores the sale with its receipt, OpenSales lists the sales of a store user that are
// still open, and Consume stamps consumed_at, which takes a sale off that list. These three begin
// with User, which names the installation that the rows belong to. InstallDevStore wraps the
// handlers in one shared check that refuses requests while the store does not sell.
void Json(HttpResponse& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.Set(Dump(body), "application/json");
}

// A refusal the game's store layer reads: `reason` is one of its failure reasons.
void Refuse(HttpResponse& res, int status, const char* reason, const std::string& message) {
    Json(res, status, {{"error", {{"reason", reason}, {"message", message}}}});
}

std::optional<std::string> Single(const HttpRequest& req, const char* key) {
    if (req.ParamCount(key) != 1) return std::nullopt;
    return req.Param(key);
}

// Spells out the ASCII ranges, so the result does not depend on the locale and bytes outside ASCII
// are refused. Consume uses it for transaction ids too.
bool IsPlainId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

// The store user of a request (the installation that buys), or nullopt after a refusal.
std::optional<std::string> User(const HttpRequest& req, HttpResponse& res) {
    const auto user = Single(req, "user");
    if (!user || !IsPlainId(*user)) {
        Refuse(res, 400, "Unknown", "user must be one id of letters, digits, '-' or '_'");
        return std::nullopt;
    }
    return user;
}

// Reads columns by position, so the SELECT in OpenSales must keep the order transaction_id,
// product_id, account, receipt. The account goes out as text, as in Purchase.
nlohmann::json Sale(Statement& st) {
    return {{"transaction_id", st.Text(0)},
            {"product_id", st.Text(1)},
            {"account", std::to_string(st.Int(2))},
            {"receipt", st.Text(3)}};
}

void Products(ServerContext& context, HttpResponse& res) {
    nlohmann::json list = nlohmann::json::array();
    for (const StoreProduct& p : context.store.all())
        list.push_back({{"id", p.id},
                        {"type", p.type},
                        {"title", p.name},
                        {"price", p.price},
                        {"coins", p.coins}});
    Json(res, 200, {{"products", std::move(list)}});
}

void Purchase(ServerContext& context, const HttpRequest& req, HttpResponse& res) {
    const auto user = User(req, res);
    if (!user) return;
    const auto productId = Single(req, "product");
    // A missing or repeated product ends in the same 404 as an unknown one.
    const StoreProduct* product = productId ? context.store.Find(*productId) : nullptr;
    if (!product) return Refuse(res, 404, "ProductUnavailable", "no such product");
    const auto accountText = Single(req, "account");
    const auto account = accountText ? ParseInt(*accountText) : std::nullopt;
    if (!account || *account <= 0)
        return Refuse(res, 400, "Unknown", "account must be the player's user id");
    // Read after the product and the account, so a request to decline an unknown product gets the
    // 404 and not a declined payment.
    const std::string outcome = Single(req, "outcome").value_or("");
    if (outcome == "decline")
        return Refuse(res, 402, "PaymentDeclined", "The payment was declined.");
    if (outcome != "buy") return Refuse(res, 400, "Unknown", "outcome must be buy or decline");

    // The signed text, the stored row and the answer are all drawn from this one receipt, so their
    // ids and times agree.
    Receipt receipt{RandomHex(16), product->id, product->coins, *account, context.Now()};
    // Signing comes before Acquire, so no connection is held during it.
    const std::string text = SignReceipt(*context.storeKey, receipt);
    auto db = context.db->Acquire();
    // The sale is committed before the answer is written. If the answer is lost on the way,
    // OpenSales still lists the sale with the same receipt.
    context.db->Write(db, [&](WriteTransaction& tx) {
        db->Prepare(
              "INSERT INTO store_sales (transaction_id, store_user, account, product_id, receipt, "
              "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
            .BindAll(receipt.transactionId, *user, receipt.account, receipt.productId, text,
                     receipt.purchasedAt)
            .Run();
        tx.Commit();
    });
    Json(res, 200,
         {{"transaction_id", receipt.transactionId},
          {"product_id", receipt.productId},
          {"account", std::to_string(receipt.account)},
          {"receipt", text}});
}

void OpenSales(ServerContext& context, const HttpRequest& req, HttpResponse& res) {
    const auto user = User(req, res);
    if (!user) return;
    nlohmann::json list = nlohmann::json::array();
    auto db = context.db->Acquire();
    // Oldest first, with the transaction id settling equal times so that the order is stable.
    // Sales beyond the limit of 100 show up as earlier ones are consumed.
    auto st = db->Prepare(
        "SELECT transaction_id, product_id, account, receipt FROM store_sales WHERE store_user = "
        "?1 AND consumed_at IS NULL ORDER BY created_at, transaction_id LIMIT ?2");
    st.BindAll(*user, static_cast<std::int64_t>(kMaxOpenSalesListed));
    while (st.Step())
        list.push_back(Sale(st));
    Json(res, 200, {{"purchases", std::move(list)}});
}

void Consume(ServerContext& context, const HttpRequest& req, HttpResponse& res) {
    const auto user = User(req, res);
    if (!user) return;
    const auto transaction = Single(req, "transaction");
    if (!transaction || !IsPlainId(*transaction))
        return Refuse(res, 400, "Unknown", "transaction is needed");
    bool known = false;
    auto db = context.db->Acquire();
    context.db->Write(db, [&](WriteTransaction& tx) {
        auto st =
            db->Prepare("SELECT 1 FROM store_sales WHERE transaction_id = ?1 AND store_user = ?2");
        st.BindAll(*transaction, *user);
        known = st.Step();
        // Leaves without a commit, as nothing was changed; known carries the result out to the 404
        // below.
        if (!known) return;
        // The NULL test keeps the first consumption time. A repeated call changes no row but still
        // answers consumed, so the game can retry after a lost answer.
        db->Prepare(
              "UPDATE store_sales SET consumed_at = ?3 WHERE transaction_id = ?1 AND store_user = "
              "?2 AND consumed_at IS NULL")
            .BindAll(*transaction, *user, context.Now())
            .Run();
        tx.Commit();
    });
    if (!known) return Refuse(res, 404, "Unknown", "no such purchase");
    Json(res, 200, {{"consumed", true}});
}

}  // namespace

void InstallDevStore(const std::function<void(const char* path, DevRoute run)>& get,
                     ServerContext& context) {
    // The outer lambda borrows `get` just for the calls below. The inner one is kept by the
    // routes: it holds a copy of its handler but a reference to the context, which must therefore
    // outlive them.
    auto route = [&get, &context](const char* path, auto handle) {
        get(path, [&context, handle](const HttpRequest& req, HttpResponse& res) {
            // Read per request and not at installation, so the routes exist either way and a store
            // that does not sell answers with a reason the game can read.
            if (!context.devStoreSells)
                return Refuse(res, 404, "PurchasingUnavailable",
                              "this server runs no development store");
            handle(context, req, res);
        });
    };
    // Products needs no request, so this lambda adapts it to the three arguments that route
    // passes.
    route("/store/products",
          [](ServerContext& c, const HttpRequest&, HttpResponse& res) { Products(c, res); });
    route("/store/purchase", Purchase);
    route("/store/purchases", OpenSales);
    route("/store/consume", Consume);
}

}  // namespace quorvelle::server
