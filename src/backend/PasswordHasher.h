#pragma once

#include <string>
#include <string_view>

namespace backend {

// argon2id password hashes in libsodium's self-describing string form, so a
// hash made at one cost still verifies after the cost setting changes.
class PasswordHasher {
  public:
    enum class Cost {
        Interactive,  // libsodium's interactive limits: the production default
        Moderate,
        Minimum,  // the smallest allowed cost; for test runs only
    };

    explicit PasswordHasher(Cost cost = Cost::Interactive);

    // Throws std::runtime_error when memory for the hash cannot be had.
    std::string hash(std::string_view password) const;
    bool verify(std::string_view stored_hash, std::string_view password) const;
    // True when `stored_hash` was made with other limits than the current cost.
    bool needs_rehash(std::string_view stored_hash) const;

    static bool parse_cost(std::string_view text, Cost& out);

  private:
    unsigned long long opslimit_;
    std::size_t memlimit_;
};

}  // namespace backend
