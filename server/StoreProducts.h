// The products the development store sells and the receipt check accepts, read from the game's
// store catalogue (content/store.json, or the file of `--store-catalog`): id, name, type, price
// text and coins. A missing or broken file leaves the store empty (with a warning): nothing is
// sold and no receipt is accepted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvelle::server {

struct StoreProduct {
    std::string id;
    std::string name;
    std::string type;  // "consumable", "non-consumable" or "subscription"
    std::string price;
    std::int64_t coins = 0;
};

class StoreProducts {
  public:
    static constexpr std::int64_t kMaxCoins = 1000000;

    static StoreProducts Load(const std::filesystem::path& file,
                              std::vector<std::string>* warnings);
    // Parses the catalogue's text; false (with a reason) for a broken one.
    static bool Parse(std::string_view text, StoreProducts* out, std::string* error);

    const StoreProduct* Find(std::string_view id) const;
    const std::vector<StoreProduct>& all() const { return products_; }

  private:
    std::vector<StoreProduct> products_;
};

}  // namespace quorvelle::server
