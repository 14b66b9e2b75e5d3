// Signing and checking store receipts.
#include "server/StoreReceipt.h"

#include "server/Envelope.h"
#include "server/StoreKey.h"

#include <nlohmann/json.hpp>

namespace quorvelle::server {
namespace {

// Packs a purchase into a signed text and turns such a text back into a Receipt only if it passes
// every check. SignReceipt serialises the fields, signs those exact bytes and encodes payload and
// signature separately. VerifyReceipt goes the other way: it limits the size, splits and decodes
// the text, checks the signature, and only then parses the JSON. Both directions share the prefix,
// the store name and the base64url alphabet, so changing one of these invalidates receipts already
// issued.
constexpr std::string_view kPrefix = "qv1.";
constexpr std::string_view kStore = "quorvelle-dev-store";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The inverse of kAlphabet: the ranges must follow its order. Returns -1 for other characters,
// including '=' and '.'.
int ValueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

}  // namespace

std::string Base64Url(std::string_view bytes) {
    std::string out;
    // This is the exact output length, four characters for three bytes rounded up: one byte gives
    // 2, two give 3, three give 4.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        // Old bits are shifted out at the top of the unsigned buffer, which does no harm because
        // fewer than 6 bits are still pending when a byte is added.
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(buffer >> bits) & 63]);
        }
    }
    // The 2 or 4 bits left over are padded with zeros on the right. For "A" (0x41) the loop emits
    // index 16, and the remaining bits 01 become 010000, again 16, so the result is "QQ".
    if (bits > 0) out.push_back(kAlphabet[(buffer << (6 - bits)) & 63]);
    return out;
}

// Reverses Base64Url and returns nothing for a foreign character or an impossible length; empty
// text gives an empty string. "QQ" decodes to "A", but "QR" carries the same byte with a leftover
// bit set and is refused.
std::optional<std::string> FromBase64Url(std::string_view text) {
    if (text.size() % 4 == 1) return std::nullopt;  // no whole byte ends there
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int value = ValueOf(c);
        if (value < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // Leftover bits must be zero: one text per byte string, so an altered receipt cannot
    // decode to the same payload.
    if ((buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

std::string SignReceipt(const StoreKey& key, const Receipt& receipt) {
    const std::string payload = Dump({{"store", kStore},
                                      {"transaction_id", receipt.transactionId},
                                      {"product_id", receipt.productId},
                                      {"coins", receipt.coins},
                                      {"account", receipt.account},
                                      {"purchased_at", receipt.purchasedAt}});
    // The signature covers the raw payload, not its base64url form, so the verifier has to decode
    // before it can check.
    return std::string(kPrefix) + Base64Url(payload) + "." + Base64Url(key.Sign(payload));
}

std::optional<Receipt> VerifyReceipt(const StoreKey& key, std::string_view text) {
    // The size limit comes first, so an oversized text costs no decoding or signature check.
    if (text.size() > kMaxReceiptBytes || !text.starts_with(kPrefix)) return std::nullopt;
    text.remove_prefix(kPrefix.size());
    // Splits at the first dot. A further dot would land in the signature part, where the decoder
    // refuses it.
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto payload = FromBase64Url(text.substr(0, dot));
    const auto signature = FromBase64Url(text.substr(dot + 1));
    if (!payload || !signature || !key.Verify(*payload, *signature)) return std::nullopt;

    // Signed by our key: the payload is ours, but it is still read with care.
    const auto json = nlohmann::json::parse(*payload, nullptr, /*allow_exceptions=*/false);
    auto textOf = [&json](const char* k) -> std::optional<std::string> {
        if (!json.contains(k) || !json[k].is_string()) return std::nullopt;
        return json[k].get<std::string>();
    };
    auto intOf = [&json](const char* k) -> std::optional<std::int64_t> {
        if (!json.contains(k) || !json[k].is_number_integer()) return std::nullopt;
        return json[k].get<std::int64_t>();
    };
    // An absent store name compares unequal to kStore, so it is refused just like a wrong one.
    if (!json.is_object() || textOf("store") != kStore) return std::nullopt;
    const auto transaction = textOf("transaction_id");
    const auto product = textOf("product_id");
    const auto coins = intOf("coins");
    const auto account = intOf("account");
    const auto at = intOf("purchased_at");
    // Tests whether the numbers are present, not their value, so 0 passes; the transaction id must
    // also not be empty.
    if (!transaction || transaction->empty() || !product || !coins || !account || !at)
        return std::nullopt;
    return Receipt{*transaction, *product, *coins, *account, *at};
}

}  // namespace quorvelle::server
