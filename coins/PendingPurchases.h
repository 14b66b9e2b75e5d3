// PendingPurchases: coin packs the store sold whose coins the server has not credited yet, kept in
// the preferences ("pendingPurchases", a JSON list) so that they survive a lost connection, a
// stopped server and a restart. Each change is flushed at once: a purchase is money. A stored
// list that cannot be read is moved aside (logged) rather than overwritten.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct PendingPurchase {
    std::string transactionId;
    std::string productId;
    int coins = 0;
    std::string receipt;
    std::string account;  // the user id the receipt names; only that player's login sends it
};

class PendingPurchases {
  public:
    static constexpr size_t kMaxEntries = 100;
    static constexpr const char* kDamagedKey = "pendingPurchasesDamaged";

    static std::vector<PendingPurchase> All();
    // Records a purchase; false when that transaction is already recorded (or the list is full).
    static bool Add(const PendingPurchase& purchase);
    static void Remove(std::string_view transactionId);
    static bool Has(std::string_view transactionId);
};
