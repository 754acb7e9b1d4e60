#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace backend {

// Counts failed sign-in attempts per account and per client address over a
// sliding window; once either count reaches its limit, further attempts are
// refused until the window has passed, whether the password is right or not.
// Kept in memory per process: behind a load balancer each process counts on
// its own.
class LoginThrottle {
  public:
    struct Limits {
        int per_account = 5;
        int per_address = 30;
        std::int64_t window_seconds = 900;
    };

    explicit LoginThrottle(Limits limits);

    // Seconds until the account or address may try again; 0 when allowed.
    std::int64_t retry_after(std::string_view account, std::string_view address,
                             std::int64_t now) const;
    void record_failure(std::string_view account, std::string_view address, std::int64_t now);
    // A correct sign-in clears the account's count (not the address's).
    void record_success(std::string_view account);

    const Limits& limits() const { return limits_; }

  private:
    struct Window {
        std::int64_t started = 0;
        int failures = 0;
    };
    std::int64_t blocked_for(const std::string& key, int limit, std::int64_t now) const;
    void bump(const std::string& key, std::int64_t now);
    void prune(std::int64_t now);

    Limits limits_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
};

}  // namespace backend
