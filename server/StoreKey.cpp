// Ed25519 signing through OpenSSL's EVP interface.
#include "server/StoreKey.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvelle::server {
namespace {

// Makes, stores and uses one Ed25519 key through OpenSSL. A key enters a StoreKey either from
// NewKey in memory or from the PEM file, and the StoreKey then owns it until its destructor frees
// it. Signing and verifying share nothing but that key, since each call builds its own digest
// context in this wrapper, which frees the context on every way out, exceptions included. Failures
// while loading come back as a null pointer with a text, while a failed key generation or
// signature throws.
struct MdCtx {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~MdCtx() { EVP_MD_CTX_free(ctx); }
};

// Owns the BIO it is given and frees it on each early return of LoadOrCreate. BIO_free accepts
// null, so a failed allocation can be held here and tested afterwards.
struct Bio {
    BIO* bio;
    explicit Bio(BIO* b) : bio(b) {}
    ~Bio() { BIO_free(bio); }
};

EVP_PKEY* NewKey() {
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    // The chain stops at the first failure, so a null context is not passed on. Both free calls
    // below accept null, which lets one path clean up after any of the three steps.
    const bool ok = ctx && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_keygen(ctx, &key) == 1;
    EVP_PKEY_CTX_free(ctx);
    if (!ok) {
        EVP_PKEY_free(key);
        throw std::runtime_error("cannot generate a store key");
    }
    return key;
}

// Writes the PEM text to a new file that only its owner can read; fails if the file exists.
bool WriteNew(const std::filesystem::path& file, const std::string& pem, std::string* error) {
    std::error_code ec;
    // An error here is not reported by itself: if the directory is still missing, the open below
    // fails and gives the message.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // O_EXCL makes creation the deciding step: if another process creates the file after the
    // caller's existence check, this open fails instead of overwriting that key. Mode 0600 applies
    // from the moment the file exists, so the key is not readable by others even briefly.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = "cannot create the store key file " + file.string();
        return false;
    }
    size_t written = 0;
    // write may take only part of the text, so the loop goes on from the first byte not yet
    // written.
    while (written < pem.size()) {
        const ssize_t n = ::write(fd, pem.data() + written, pem.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // The key counts as stored only once every byte is written and fsync has succeeded.
    const bool ok = written == pem.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        // A partial file must not stay behind: the next start would find it, take the loading path
        // and refuse it.
        std::filesystem::remove(file, ec);
        *error = "cannot write the store key file " + file.string();
    }
    return ok;
}

}  // namespace

std::unique_ptr<StoreKey> StoreKey::Generate() {
    return std::unique_ptr<StoreKey>(new StoreKey(NewKey()));
}

std::unique_ptr<StoreKey> StoreKey::LoadOrCreate(const std::filesystem::path& file, bool* created,
                                                 std::string* error) {
    *created = false;
    std::error_code ec;
    // An error from exists also leads into this branch; the exclusive create in WriteNew still
    // keeps an existing file from being replaced.
    if (!std::filesystem::exists(file, ec)) {
        std::unique_ptr<StoreKey> key = Generate();
        Bio out(BIO_new(BIO_s_mem()));
        if (!out.bio || PEM_write_bio_PrivateKey(out.bio, key->key_, nullptr, nullptr, 0, nullptr,
                                                 nullptr) != 1) {
            *error = "cannot encode the store key";
            return nullptr;
        }
        char* data = nullptr;
        // The pointer refers to memory owned by the BIO, so the text is copied into a string while
        // `out` is alive.
        const long size = BIO_get_mem_data(out.bio, &data);
        if (!WriteNew(file, std::string(data, static_cast<size_t>(size)), error)) return nullptr;
        *created = true;
        return key;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string pem = text.str();
    // This BIO reads straight from `pem` without copying, so `pem` has to outlive it; the order of
    // declaration ensures that.
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    EVP_PKEY* key = bio.bio ? PEM_read_bio_PrivateKey(bio.bio, nullptr, nullptr, nullptr) : nullptr;
    if (!in || !key || EVP_PKEY_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        *error = "the store key file " + file.string() + " holds no Ed25519 private key";
        return nullptr;
    }
    return std::unique_ptr<StoreKey>(new StoreKey(key));
}

StoreKey::~StoreKey() {
    EVP_PKEY_free(key_);
}

std::string StoreKey::Sign(std::string_view message) const {
    MdCtx md;
    std::string signature(kSignatureBytes, '\0');
    size_t length = signature.size();
    // The digest type is null because Ed25519 hashes internally, and the message is passed whole
    // in one call because the algorithm has no incremental form here.
    if (!md.ctx || EVP_DigestSignInit(md.ctx, nullptr, nullptr, nullptr, key_) != 1 ||
        EVP_DigestSign(md.ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1 ||
        length != kSignatureBytes)
        throw std::runtime_error("cannot sign a receipt");
    return signature;
}

bool StoreKey::Verify(std::string_view message, std::string_view signature) const {
    if (signature.size() != kSignatureBytes) return false;
    MdCtx md;
    // EVP_DigestVerify returns 1 only for a match and zero or a negative value otherwise, so the
    // comparison with 1 turns errors into a plain refusal.
    return md.ctx && EVP_DigestVerifyInit(md.ctx, nullptr, nullptr, nullptr, key_) == 1 &&
           EVP_DigestVerify(
               md.ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
               reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

}  // namespace quorvelle::server
