// The pending-purchase list in the preferences.
#include "coins/PendingPurchases.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "session/PreferenceKeys.h"

namespace {

// Returns false as soon as one entry is malformed, so damage to a single purchase counts as damage
// to the whole list. On false, out may hold the entries read so far; Load does not use them.
bool Read(std::vector<PendingPurchase>* out) {
    const std::string text = Prefs::Get(PrefKeys::pendingPurchases);
    out->clear();
    // Nothing stored is an empty list, not damage.
    if (text.empty()) return true;
    const auto list = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!list.is_array()) return false;
    for (const nlohmann::json& e : list) {
        if (!e.is_object()) return false;
        PendingPurchase p;
        // Fails on a missing key, a value that is not a string, and an empty string, since a
        // purchase lacking one of these texts could not be sent or confirmed.
        auto textOf = [&e](const char* key, std::string* to) {
            if (!e.contains(key) || !e[key].is_string()) return false;
            *to = e[key].get<std::string>();
            return !to->empty();
        };
        if (!textOf("transaction_id", &p.transactionId) || !textOf("product_id", &p.productId) ||
            !textOf("receipt", &p.receipt) || !textOf("account", &p.account) ||
            !e.contains("coins") || !e["coins"].is_number_integer())
            return false;
        p.coins = e["coins"].get<int>();
        out->push_back(std::move(p));
    }
    return true;
}

// All, Add, Remove and Has read through here, so even a plain query may move a damaged list aside
// and save the preferences.
std::vector<PendingPurchase> Load() {
    std::vector<PendingPurchase> list;
    if (Read(&list)) return list;
    // Keep what cannot be read where a person can still find it, and start a new list.
    qv::Log("pending purchases: the stored list cannot be read; it is kept under " +
            std::string(PendingPurchases::kDamagedKey));
    // The copy is made before the original is deleted, and a single save then writes both changes.
    Prefs::Store().SetString(PendingPurchases::kDamagedKey, Prefs::Get(PrefKeys::pendingPurchases));
    Prefs::Delete(PrefKeys::pendingPurchases);
    Prefs::Store().Save();
    return {};
}

void Store(const std::vector<PendingPurchase>& list) {
    if (list.empty()) {
        Prefs::Delete(PrefKeys::pendingPurchases);
    } else {
        // Each inner list of five pairs starting with a string becomes a JSON object, with the key
        // names that Read requires. A key renamed here must be renamed there too, or the stored
        // list reads as damaged.
        nlohmann::json out = nlohmann::json::array();
        for (const PendingPurchase& p : list)
            out.push_back({{"transaction_id", p.transactionId},
                           {"product_id", p.productId},
                           {"coins", p.coins},
                           {"receipt", p.receipt},
                           {"account", p.account}});
        Prefs::Set(PrefKeys::pendingPurchases, out.dump());
    }
    Prefs::Store().Save();
}

}  // namespace

std::vector<PendingPurchase> PendingPurchases::All() {
    return Load();
}

// A purchase is identified by its transaction id alone, so a second delivery with other details
// does not change the record. With 100 entries held, a new one is refused rather than an older one
// dropped, and nothing is written when the result is false.
bool PendingPurchases::Add(const PendingPurchase& purchase) {
    std::vector<PendingPurchase> list = Load();
    const bool known = std::any_of(list.begin(), list.end(), [&](const PendingPurchase& p) {
        return p.transactionId == purchase.transactionId;
    });
    if (known || list.size() >= kMaxEntries) return false;
    list.push_back(purchase);
    Store(list);
    return true;
}

// An unknown id changes nothing and costs no save, which makes a repeated removal harmless.
void PendingPurchases::Remove(std::string_view transactionId) {
    std::vector<PendingPurchase> list = Load();
    const size_t before = list.size();
    std::erase_if(list, [&](const PendingPurchase& p) { return p.transactionId == transactionId; });
    if (list.size() != before) Store(list);
}

bool PendingPurchases::Has(std::string_view transactionId) {
    const std::vector<PendingPurchase> list = Load();
    return std::any_of(list.begin(), list.end(),
                       [&](const PendingPurchase& p) { return p.transactionId == transactionId; });
}
