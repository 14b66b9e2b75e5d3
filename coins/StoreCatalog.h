// StoreCatalog: the coin store's configuration, read from content/store.json. The products the
// store sells (id, name, default price text, type, coins) in the order the store shows them, the
// product the shortage panels offer for a quick purchase, and the coins-to-cash tiers the
// server's wallet pays out. Plain data: the store classes and screens only read it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Purchasing.h"

// One product of the catalogue.
struct Product {
    std::string productId;
    std::string productName;
    std::string productPrice;  // the price text shown until the store tells its own
    qv::ProductType productType = qv::ProductType::Consumable;
    int diamonds = 0;  // the coins the product gives (0 for what is not a coin pack)
};

// One coins-to-cash tier: `type` is what wallet.addMoney sends.
struct WalletTier {
    int type = 0;
    int coins = 0;
    int rupees = 0;
};

struct StoreCatalog {
    static constexpr int kMaxCoinsPerProduct = 1000000;

    std::vector<Product> myStore;
    std::string quickBuy;  // product id of the shortage panels' quick purchase; may be empty
    std::vector<WalletTier> walletTiers;
    int transfersPerDay = 1;

    const Product* ById(std::string_view productId) const;
    const Product* ByName(std::string_view productName) const;
    int IndexOf(std::string_view productId) const;  // -1 when absent
    const WalletTier* TierOfType(int type) const;

    // Parses the catalogue text; false with a reason for a broken file (nothing half-read is
    // kept: *out is unchanged).
    static bool Parse(std::string_view text, StoreCatalog* out, std::string* error);
    static bool Load(const std::filesystem::path& file, StoreCatalog* out, std::string* error);

    // The catalogue of the running game (content/store.json), read on first use. A broken or
    // missing file is logged and leaves the catalogue empty: the store then sells nothing.
    static const StoreCatalog& Shipped();
    // Tests replace the shipped catalogue; null goes back to the file.
    static void ReplaceShipped(const StoreCatalog* catalogue);
};
