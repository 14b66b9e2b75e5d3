// The store catalogue as the server reads it.
#include "server/StoreProducts.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace quorvelle::server {
namespace {

// Turns the catalogue's JSON into a checked list of products that can be looked up by id. Load
// reads the file and hands its text to Parse, which builds a separate list and gives it out only
// when every entry has passed, so one bad entry rejects the whole catalogue. Load turns either
// kind of failure into a warning and an empty list, and Find then searches whatever was accepted.
bool IsProductId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

// Gives an empty string for a missing key or a value of another type, which Parse then rejects
// through its checks for id, name, type and price. The contains test must come first, because
// indexing a const JSON object needs an existing key.
std::string Text(const nlohmann::json& object, const char* key) {
    return object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : "";
}

}  // namespace

bool StoreProducts::Parse(std::string_view text, StoreProducts* out, std::string* error) {
    // With exceptions off, broken JSON yields a discarded value, which is not an object and so
    // fails the next test.
    const auto root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object() || !root.contains("products") || !root["products"].is_array()) {
        *error = "the store catalogue needs a \"products\" list";
        return false;
    }
    StoreProducts products;
    std::set<std::string> ids;
    for (const nlohmann::json& entry : root["products"]) {
        StoreProduct p;
        // An entry that is not an object leaves the product blank, and the blank id fails the
        // validation below.
        if (entry.is_object()) {
            p.id = Text(entry, "id");
            p.name = Text(entry, "name");
            p.type = Text(entry, "type");
            p.price = Text(entry, "price");
            // Coins that are absent or not an integer, such as "100" in quotes, stay 0. That
            // rejects a consumable but is accepted for the other types.
            if (entry.contains("coins") && entry["coins"].is_number_integer())
                p.coins = entry["coins"].get<std::int64_t>();
        }
        const bool typed =
            p.type == "consumable" || p.type == "non-consumable" || p.type == "subscription";
        // A consumable has to give 1 to 1000000 coins; the other types may also give 0.
        const bool coined = p.type == "consumable" ? p.coins > 0 && p.coins <= kMaxCoins
                                                   : p.coins >= 0 && p.coins <= kMaxCoins;
        // The id is inserted last, so it is recorded only for an entry that passed everything
        // else, and a failed insert means a duplicate. All earlier entries are already in the
        // list, so its size plus one is the position of the bad one: with two accepted, the
        // message names product 3.
        if (!IsProductId(p.id) || p.name.empty() || p.price.empty() || !typed || !coined ||
            !ids.insert(p.id).second) {
            *error = "product " + std::to_string(products.products_.size() + 1) +
                     " of the store catalogue is not valid";
            return false;
        }
        products.products_.push_back(std::move(p));
    }
    *out = std::move(products);
    return true;
}

StoreProducts StoreProducts::Load(const std::filesystem::path& file,
                                  std::vector<std::string>* warnings) {
    StoreProducts products;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        warnings->push_back("no store catalogue at " + file.string() + ": the store sells nothing");
        return products;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!Parse(text.str(), &products, &error))
        warnings->push_back(error + " (" + file.string() + "): the store sells nothing");
    return products;
}

// Compares ids exactly, case included, and returns null for an unknown one. The pointer leads into
// this object's list, so it must not be used after the object is destroyed or assigned to.
const StoreProduct* StoreProducts::Find(std::string_view id) const {
    for (const StoreProduct& p : products_)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace quorvelle::server
