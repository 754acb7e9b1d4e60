/*
 * Counts failed sign-ins and registrations in four keyed tables of time windows, and turns those
 * counts into seconds to wait. A sign-in is expected to ask retry_after first and then report its
 * outcome through record_failure or record_success; take_registration checks and counts in one
 * call. The public methods that use the tables hold one mutex throughout, while the private
 * helpers assume it is already held. That mutex is not recursive, so those public methods must not
 * call one another. Time comes from the caller as seconds in `now`.
 */
#include "backend/LoginThrottle.h"

#include <algorithm>

namespace backend {

LoginThrottle::LoginThrottle(Limits limits)
    : limits_(limits),
      accounts_(limits.max_entries),
      pairs_(limits.max_entries),
      addresses_(limits.max_entries),
      registrations_(limits.max_entries) {}

// A hit also moves the entry to the front, so merely asking about a key protects it from eviction.
// splice relinks the node without copying it, which keeps the iterator in index_ valid.
LoginThrottle::Window* LoginThrottle::Table::find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->second;
}

LoginThrottle::Window& LoginThrottle::Table::get(const std::string& key) {
    if (Window* w = find(key)) return *w;
    // Treating a capacity of 0 as 1 means there is an entry to evict whenever this branch runs.
    if (index_.size() >= std::max<std::size_t>(1, capacity_)) {
        // The index goes first because its key is read from the list entry that the next line
        // destroys.
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
    entries_.emplace_front(key, Window{});
    index_.emplace(key, entries_.begin());
    return entries_.front().second;
}

void LoginThrottle::Table::erase(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    entries_.erase(it->second);
    index_.erase(it);
}

// The separator keeps different pairs apart: without it "ab" with "c" and "a" with "bc" would
// share one key.
std::string LoginThrottle::pair_key(std::string_view account, std::string_view address) {
    std::string key(account);
    key.push_back('\n');  // in neither an e-mail address nor a network address
    key.append(address);
    return key;
}

std::int64_t LoginThrottle::blocked_for(const Window* w, int limit, std::int64_t window,
                                        std::int64_t now) const {
    // With a limit of 30 and a window of 900 begun at 1000, the 30th failure blocks; at 1300 the
    // wait is 1000 + 900 - 1300 = 600.
    if (!w || now - w->started >= window || w->count < limit) return 0;
    return std::max<std::int64_t>(1, w->started + window - now);
}

std::int64_t LoginThrottle::backoff_for(const Window* w, std::int64_t now) const {
    if (!w || now - w->started >= limits_.window_seconds || w->count < limits_.per_account_address)
        return 0;
    // With a threshold of 5, the 5th failure gives 0 doublings and a pause of 1 s, the 8th gives 8
    // s, and the 15th would give 1024 s but is cut to a window of 900. The cap of 30 keeps the
    // shift in range.
    int doublings = std::min(w->count - limits_.per_account_address, 30);
    std::int64_t pause =
        std::min<std::int64_t>(std::int64_t{1} << doublings, limits_.window_seconds);
    // The pause runs from the latest failure, not from the start of the window, so time already
    // waited is subtracted.
    return std::max<std::int64_t>(0, w->last + pause - now);
}

std::int64_t LoginThrottle::retry_after(std::string_view account, std::string_view address,
                                        std::int64_t now) const {
    std::lock_guard lock(mutex_);
    // The longest of the waits that apply wins.
    std::int64_t wait = 0;
    if (!address.empty())
        wait = std::max(wait, blocked_for(addresses_.find(std::string(address)),
                                          limits_.per_address, limits_.window_seconds, now));
    if (!account.empty()) {
        wait = std::max(wait, blocked_for(accounts_.find(std::string(account)), limits_.per_account,
                                          limits_.window_seconds, now));
        wait = std::max(wait, backoff_for(pairs_.find(pair_key(account, address)), now));
    }
    return wait;
}

void LoginThrottle::bump(Table& table, const std::string& key, std::int64_t window,
                         std::int64_t now) {
    Window& w = table.get(key);
    // The window is fixed, not sliding: later failures move `last` but not `started`. A new entry
    // has count 0 and so starts its window here.
    if (w.count == 0 || now - w.started >= window) {
        w.started = now;
        w.count = 0;
    }
    ++w.count;
    w.last = now;
}

void LoginThrottle::record_failure(std::string_view account, std::string_view address,
                                   std::int64_t now) {
    std::lock_guard lock(mutex_);
    if (!address.empty()) bump(addresses_, std::string(address), limits_.window_seconds, now);
    if (!account.empty()) {
        bump(accounts_, std::string(account), limits_.window_seconds, now);
        bump(pairs_, pair_key(account, address), limits_.window_seconds, now);
    }
}

void LoginThrottle::record_success(std::string_view account, std::string_view address) {
    std::lock_guard lock(mutex_);
    // Pairs of this account with other addresses keep their counts until they expire or are
    // evicted.
    accounts_.erase(std::string(account));
    pairs_.erase(pair_key(account, address));
}

std::int64_t LoginThrottle::take_registration(std::string_view address, std::int64_t now) {
    std::lock_guard lock(mutex_);
    std::string key(address);
    std::int64_t wait = blocked_for(registrations_.find(key), limits_.registrations_per_address,
                                    limits_.registration_window_seconds, now);
    // A refused attempt is not counted, so retrying does not lengthen the wait. With a limit of
    // 10, the 10th call still returns 0 and the 11th waits.
    if (wait > 0) return wait;
    bump(registrations_, key, limits_.registration_window_seconds, now);
    return 0;
}

// Expired windows are included, since nothing removes them until they are erased or evicted.
std::size_t LoginThrottle::size() const {
    std::lock_guard lock(mutex_);
    return accounts_.size() + pairs_.size() + addresses_.size() + registrations_.size();
}

}  // namespace backend
