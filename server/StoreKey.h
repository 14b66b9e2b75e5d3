// The development store's signing key: an Ed25519 key pair (OpenSSL) kept as a PEM file. The
// store signs every receipt it sells with it and `coin.update` verifies them with it. The file is
// a setting (`--store-key`); when it does not exist a new key is generated into it, readable by
// the owner only. Its contents are never logged or answered. Signing and verifying are safe from
// any number of threads at once.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace quorvelle::server {

class StoreKey {
  public:
    static constexpr std::size_t kSignatureBytes = 64;

    // Reads the key from `file`, or creates the file with a new key when it does not exist
    // (`*created` says which). A file that exists but holds no Ed25519 private key is an error:
    // it is never replaced.
    static std::unique_ptr<StoreKey> LoadOrCreate(const std::filesystem::path& file, bool* created,
                                                  std::string* error);
    // A new key that lives in memory only (tests).
    static std::unique_ptr<StoreKey> Generate();

    ~StoreKey();
    StoreKey(const StoreKey&) = delete;
    StoreKey& operator=(const StoreKey&) = delete;

    // The 64-byte signature of `message`.
    std::string Sign(std::string_view message) const;
    bool Verify(std::string_view message, std::string_view signature) const;

  private:
    explicit StoreKey(EVP_PKEY* key) : key_(key) {}
    EVP_PKEY* key_;
};

}  // namespace quorvelle::server
