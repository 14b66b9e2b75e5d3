// Token generation (OpenSSL's RAND_bytes) and SHA-256 hashing.
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include <stdexcept>
#include <vector>

namespace quorvelle::server {
namespace {

// Turns random bytes and SHA-256 digests into lower-case hex and compares secrets. RandomHex and
// TokenHash both finish in ToHex, which writes two characters per byte, and throw when OpenSSL
// reports a failure, so no caller gets a partial value.
std::string ToHex(const unsigned char* data, std::size_t n) {
    static const char* hex = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        // The high half goes first: 0xAF is written as a, then f.
        out[2 * i] = hex[data[i] >> 4];
        out[2 * i + 1] = hex[data[i] & 15];
    }
    return out;
}

}  // namespace

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1)
        throw std::runtime_error("random generator unavailable");
    return ToHex(buf.data(), buf.size());
}

std::string TokenHash(std::string_view text) {
    // Fetched once: OpenSSL 3 otherwise looks the algorithm up (under a lock) on every call,
    // and every authenticated request hashes its token.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    // One context per thread is reused across calls; EVP_DigestInit_ex starts it afresh each time,
    // so nothing of an earlier text enters the digest.
    thread_local std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                                 EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!sha256 || !context || EVP_DigestInit_ex(context.get(), sha256, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &len) != 1)
        throw std::runtime_error("sha256 failed");
    return ToHex(digest, len);
}

bool SecretEquals(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp reads a.size() bytes from both, so the lengths must match first.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace quorvelle::server
