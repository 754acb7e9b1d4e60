#include "backend/LoginThrottle.h"

#include <algorithm>

namespace backend {

namespace {
// Bounds the memory an attacker can make us spend on counters.
constexpr std::size_t kMaxTrackedKeys = 100000;

std::string account_key(std::string_view account) {
    return "a:" + std::string(account);
}
std::string address_key(std::string_view address) {
    return "i:" + std::string(address);
}
}  // namespace

LoginThrottle::LoginThrottle(Limits limits) : limits_(limits) {}

std::int64_t LoginThrottle::blocked_for(const std::string& key, int limit, std::int64_t now) const {
    auto it = windows_.find(key);
    if (it == windows_.end()) return 0;
    const Window& w = it->second;
    if (now - w.started >= limits_.window_seconds) return 0;
    if (w.failures < limit) return 0;
    return std::max<std::int64_t>(1, w.started + limits_.window_seconds - now);
}

std::int64_t LoginThrottle::retry_after(std::string_view account, std::string_view address,
                                        std::int64_t now) const {
    std::lock_guard lock(mutex_);
    std::int64_t wait = 0;
    if (!account.empty())
        wait = std::max(wait, blocked_for(account_key(account), limits_.per_account, now));
    if (!address.empty())
        wait = std::max(wait, blocked_for(address_key(address), limits_.per_address, now));
    return wait;
}

void LoginThrottle::bump(const std::string& key, std::int64_t now) {
    Window& w = windows_[key];
    if (w.failures == 0 || now - w.started >= limits_.window_seconds) {
        w.started = now;
        w.failures = 0;
    }
    ++w.failures;
}

void LoginThrottle::prune(std::int64_t now) {
    if (windows_.size() < kMaxTrackedKeys) return;
    std::erase_if(windows_, [&](const auto& entry) {
        return now - entry.second.started >= limits_.window_seconds;
    });
    // Still full of live windows: drop all rather than grow without bound.
    if (windows_.size() >= kMaxTrackedKeys) windows_.clear();
}

void LoginThrottle::record_failure(std::string_view account, std::string_view address,
                                   std::int64_t now) {
    std::lock_guard lock(mutex_);
    prune(now);
    if (!account.empty()) bump(account_key(account), now);
    if (!address.empty()) bump(address_key(address), now);
}

void LoginThrottle::record_success(std::string_view account) {
    std::lock_guard lock(mutex_);
    windows_.erase(account_key(account));
}

}  // namespace backend
