// Store receipts: what the development store hands the game for a purchase and what coin.update
// checks before it credits a coin pack. A receipt is the text
//
//     qv1.<base64url of the payload>.<base64url of the Ed25519 signature of the payload>
//
// whose payload is a JSON object {"store","transaction_id","product_id","coins","account",
// "purchased_at"}. Only the signature makes it worth anything: any change to the payload (or a
// payload signed by another key) fails the check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvelle::server {

class StoreKey;

struct Receipt {
    std::string transactionId;
    std::string productId;
    std::int64_t coins = 0;
    std::int64_t account = 0;  // the game's user id the coins are for
    std::int64_t purchasedAt = 0;
};

inline constexpr std::size_t kMaxReceiptBytes = 2048;

std::string SignReceipt(const StoreKey& key, const Receipt& receipt);
// The receipt in `text` when it is well formed and signed by `key`.
std::optional<Receipt> VerifyReceipt(const StoreKey& key, std::string_view text);

// RFC 4648 base64url without padding.
std::string Base64Url(std::string_view bytes);
std::optional<std::string> FromBase64Url(std::string_view text);

}  // namespace quorvelle::server
