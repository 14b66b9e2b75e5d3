// The coin store's configuration file.
#include "coins/StoreCatalog.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace {

// Reads the store configuration from JSON, validates it strictly and serves one cached copy to the
// game. Shipped calls Load, which reads the file and hands its text to Parse; Parse fills a local
// catalogue and passes it on only when every rule holds. The small helpers above Parse each test
// one kind of value, and the lookups are used both by callers and by Parse itself for its
// cross-checks. A replacement set through ReplaceShipped takes precedence over the file.
bool IsProductId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

// The match is exact and case-sensitive. An unknown word returns false and leaves *type as it was.
bool TypeFrom(const std::string& text, qv::ProductType* type) {
    if (text == "consumable")
        *type = qv::ProductType::Consumable;
    else if (text == "non-consumable")
        *type = qv::ProductType::NonConsumable;
    else if (text == "subscription")
        *type = qv::ProductType::Subscription;
    else
        return false;
    return true;
}

// A whole number member within [min, max].
bool IntMember(const nlohmann::json& object, const char* key, int min, int max, int* out) {
    // A number written as 5.0 is stored as a floating-point value and is refused, even though it
    // is whole.
    if (!object.contains(key) || !object[key].is_number_integer()) return false;
    // Read as 64 bits so the range is tested before narrowing: 5000000000 is refused instead of
    // wrapping into an int that might look valid.
    const auto value = object[key].get<std::int64_t>();
    if (value < min || value > max) return false;
    *out = static_cast<int>(value);
    return true;
}

bool TextMember(const nlohmann::json& object, const char* key, std::string* out) {
    if (!object.contains(key) || !object[key].is_string()) return false;
    *out = object[key].get<std::string>();
    // An empty text counts as missing. *out has been overwritten by then, so callers must not use
    // it after false.
    return !out->empty();
}

// The single holder shared by Shipped and ReplaceShipped. Being a local static, it is created on
// first use and does not depend on the order in which other globals are initialised.
std::unique_ptr<StoreCatalog>& Replacement() {
    static std::unique_ptr<StoreCatalog> replacement;
    return replacement;
}

}  // namespace

// The pointer leads into `myStore` and is valid only while that vector and its catalogue stay
// unchanged.
const Product* StoreCatalog::ById(std::string_view productId) const {
    for (const Product& p : myStore)
        if (p.productId == productId) return &p;
    return nullptr;
}

// Parse refuses repeated names, so in a parsed catalogue the first match is the only one.
const Product* StoreCatalog::ByName(std::string_view productName) const {
    for (const Product& p : myStore)
        if (p.productName == productName) return &p;
    return nullptr;
}

int StoreCatalog::IndexOf(std::string_view productId) const {
    for (size_t i = 0; i < myStore.size(); ++i)
        if (myStore[i].productId == productId) return static_cast<int>(i);
    return -1;
}

const WalletTier* StoreCatalog::TierOfType(int type) const {
    for (const WalletTier& t : walletTiers)
        if (t.type == type) return &t;
    return nullptr;
}

bool StoreCatalog::Parse(std::string_view text, StoreCatalog* out, std::string* error) {
    // With exceptions off, malformed text gives a discarded value that is not an object, so the
    // first test below reports syntax errors too.
    const auto root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!root.is_object()) return fail("the catalogue is not a JSON object");
    if (!root.contains("products") || !root["products"].is_array())
        return fail("\"products\" is missing or not a list");
    // Everything is gathered here and moved to *out at the very end, so an early return leaves the
    // caller's catalogue alone.
    StoreCatalog catalogue;
    std::set<std::string> ids, names;
    for (const nlohmann::json& entry : root["products"]) {
        // Counts from 1 for the reader: with no product accepted yet, the text is "product 1".
        const std::string at = "product " + std::to_string(catalogue.myStore.size() + 1);
        if (!entry.is_object()) return fail(at + " is not an object");
        Product p;
        std::string type;
        if (!TextMember(entry, "id", &p.productId) || !IsProductId(p.productId))
            return fail(at + ": \"id\" must be letters, digits, '.', '_' or '-'");
        if (!TextMember(entry, "name", &p.productName)) return fail(at + ": \"name\" is missing");
        if (!TextMember(entry, "price", &p.productPrice))
            return fail(at + ": \"price\" is missing");
        if (!TextMember(entry, "type", &type) || !TypeFrom(type, &p.productType))
            return fail(at + ": \"type\" must be consumable, non-consumable or subscription");
        // A coin pack must give at least one coin; other types may give none.
        const int minCoins = p.productType == qv::ProductType::Consumable ? 1 : 0;
        // Leaving "coins" out is accepted only where zero is allowed, and the default of 0 then
        // stands. If it is present it must be valid, so a subscription with "coins": "ten" is
        // still refused.
        if (!IntMember(entry, "coins", minCoins, kMaxCoinsPerProduct, &p.diamonds) &&
            !(minCoins == 0 && !entry.contains("coins")))
            return fail(at + ": \"coins\" must be a whole number from " + std::to_string(minCoins) +
                        " to " + std::to_string(kMaxCoinsPerProduct));
        // insert reports false in `second` for a repeat. Both sets take their copies before `p` is
        // moved into the list.
        if (!ids.insert(p.productId).second) return fail(at + ": id " + p.productId + " repeats");
        if (!names.insert(p.productName).second)
            return fail(at + ": name " + p.productName + " repeats");
        catalogue.myStore.push_back(std::move(p));
    }
    if (root.contains("quickBuy")) {
        // Checked after the product loop, because ById searches the products read so far.
        if (!root["quickBuy"].is_string() || !catalogue.ById(root["quickBuy"].get<std::string>()))
            return fail("\"quickBuy\" names no product of the catalogue");
        catalogue.quickBuy = root["quickBuy"].get<std::string>();
    }
    // The wallet is optional: without it there are no tiers, and `transfersPerDay` keeps its
    // default of 1.
    if (root.contains("wallet")) {
        const nlohmann::json& wallet = root["wallet"];
        if (!wallet.is_object() || !wallet.contains("tiers") || !wallet["tiers"].is_array())
            return fail("\"wallet\" needs a list of \"tiers\"");
        for (const nlohmann::json& entry : wallet["tiers"]) {
            WalletTier t;
            if (!entry.is_object() || !IntMember(entry, "type", 1, 1000, &t.type) ||
                !IntMember(entry, "coins", 1, kMaxCoinsPerProduct, &t.coins) ||
                !IntMember(entry, "rupees", 1, kMaxCoinsPerProduct, &t.rupees))
                return fail("a wallet tier needs a whole \"type\", \"coins\" and \"rupees\"");
            // The type is what identifies a tier when a request is sent, and TierOfType would
            // never reach a second tier with the same one.
            if (catalogue.TierOfType(t.type)) return fail("wallet tier types repeat");
            catalogue.walletTiers.push_back(t);
        }
        if (wallet.contains("transfersPerDay") &&
            !IntMember(wallet, "transfersPerDay", 1, 100, &catalogue.transfersPerDay))
            return fail("\"transfersPerDay\" must be a whole number from 1 to 100");
    }
    *out = std::move(catalogue);
    return true;
}

bool StoreCatalog::Load(const std::filesystem::path& file, StoreCatalog* out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return false;
    }
    std::ostringstream text;
    // An empty file yields an empty text, which Parse then refuses as not being a JSON object.
    text << in.rdbuf();
    return Parse(text.str(), out, error);
}

const StoreCatalog& StoreCatalog::Shipped() {
    // With a replacement in place, the file is neither read nor checked.
    if (const auto& replacement = Replacement()) return *replacement;
    // Read again only when the content folder changes (a test engine with other content).
    static std::filesystem::path readFrom;
    static StoreCatalog shipped;
    static bool read = false;
    const std::filesystem::path folder =
        qv::Engine::Exists() ? qv::Engine::Get().contentDir() : std::filesystem::path();
    // `read` is needed besides the path: with no engine the folder is empty and equals the initial
    // `readFrom`, yet the first call must still load. A failed load also counts as read, so it is
    // logged once and not retried until the folder changes.
    if (!read || folder != readFrom) {
        read = true;
        readFrom = folder;
        // Cleared first because a failed Load leaves its target unchanged, and the products of the
        // previous folder would otherwise remain on sale.
        shipped = StoreCatalog{};
        std::string error;
        if (!Load(folder / "store.json", &shipped, &error)) qv::Log("coin store: " + error);
    }
    return shipped;
}

void StoreCatalog::ReplaceShipped(const StoreCatalog* catalogue) {
    // Stores a copy, so the caller's object may go away afterwards. Any reference or pointer taken
    // from an earlier replacement becomes invalid here.
    Replacement() = catalogue ? std::make_unique<StoreCatalog>(*catalogue) : nullptr;
}
