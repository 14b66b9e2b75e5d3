// Random tokens and hashing for credentials: tokens are handed out once and only their hash is
// kept.
#pragma once

#include <string>
#include <string_view>

namespace quorvelle::server {

// `bytes` random bytes from the system's CSPRNG, as lower-case hex.
std::string RandomHex(std::size_t bytes);

// SHA-256 of `text` as lower-case hex: the stored form of a session or social token.
std::string TokenHash(std::string_view text);

// Compares two secrets in time independent of where they differ.
bool SecretEquals(std::string_view a, std::string_view b);

}  // namespace quorvelle::server
