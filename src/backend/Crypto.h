#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace backend {

// The few cryptographic building blocks the service needs, all on libsodium.
class Crypto {
  public:
    // Throws std::runtime_error when libsodium cannot be initialised.
    static void ensure_initialised();

    // `bytes` random bytes from the system CSPRNG, as lower-case hex.
    static std::string random_hex(std::size_t bytes);

    // SHA-256 of `data` as lower-case hex; what the store keeps instead of a
    // ticket or a device identifier.
    static std::string sha256_hex(std::string_view data);

    // HMAC-SHA-256 of `data` under `key`, raw 32 bytes.
    static std::string hmac_sha256(std::string_view key, std::string_view data);

    static std::string base64url_encode(std::string_view data);
    // False when `text` is not unpadded base64url.
    static bool base64url_decode(std::string_view text, std::string& out);

    static bool equal_constant_time(std::string_view a, std::string_view b);
};

}  // namespace backend
