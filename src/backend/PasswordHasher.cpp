/*
 * Hashes and verifies passwords with libsodium's argon2id at a cost fixed at construction. The
 * stored string carries its own salt and cost, so verify needs no settings, and needs_rehash
 * compares that cost with the configured one. Hashing and verifying share a process-wide limit on
 * how many run at once.
 */
#include "backend/PasswordHasher.h"

#include <sodium.h>

#include <algorithm>
#include <semaphore>
#include <stdexcept>
#include <thread>

#include "backend/Crypto.h"

namespace backend {

namespace {

// Each hash takes tens of MiB for a moment; a burst of sign-ins on many
// request threads must not take the machine's memory with it.
class HashSlot {
  public:
    // Blocks until a slot is free; the destructor gives it back on every way out of the scope,
    // exceptions included.
    HashSlot() { slots().acquire(); }
    ~HashSlot() { slots().release(); }

  private:
    static std::counting_semaphore<256>& slots() {
        // One slot per hardware thread: 8 threads give 8, an unknown count reported as 0 gives 2,
        // and anything above 256 is held to the semaphore's declared maximum.
        static std::counting_semaphore<256> s(
            std::clamp<std::ptrdiff_t>(std::thread::hardware_concurrency(), 2, 256));
        return s;
    }
};

}  // namespace

PasswordHasher::PasswordHasher(Cost cost) {
    // libsodium has to be initialised before its other functions are used.
    Crypto::ensure_initialised();
    switch (cost) {
        case Cost::Interactive:
            opslimit_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
            memlimit_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
            break;
        case Cost::Moderate:
            opslimit_ = crypto_pwhash_OPSLIMIT_MODERATE;
            memlimit_ = crypto_pwhash_MEMLIMIT_MODERATE;
            break;
        case Cost::Minimum:
            opslimit_ = crypto_pwhash_OPSLIMIT_MIN;
            memlimit_ = crypto_pwhash_MEMLIMIT_MIN;
            break;
    }
}

std::string PasswordHasher::hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    HashSlot slot;
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opslimit_, memlimit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

// False covers a malformed stored hash as well as a wrong password. Hashes made at another cost
// still verify.
bool PasswordHasher::verify(std::string_view stored_hash, std::string_view password) const {
    std::string h(stored_hash);  // needs a terminated string
    HashSlot slot;
    return crypto_pwhash_str_verify(h.c_str(), password.data(), password.size()) == 0;
}

// Takes no slot, because it only parses the string and computes no hash. A string that cannot be
// parsed also gives true.
bool PasswordHasher::needs_rehash(std::string_view stored_hash) const {
    std::string h(stored_hash);
    return crypto_pwhash_str_needs_rehash(h.c_str(), opslimit_, memlimit_) != 0;
}

// Matches exact lowercase names; on false, `out` keeps its previous value.
bool PasswordHasher::parse_cost(std::string_view text, Cost& out) {
    if (text == "interactive")
        out = Cost::Interactive;
    else if (text == "moderate")
        out = Cost::Moderate;
    else if (text == "minimum")
        out = Cost::Minimum;
    else
        return false;
    return true;
}

}  // namespace backend
