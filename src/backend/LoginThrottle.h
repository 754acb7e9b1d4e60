#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace backend {

// Throttles for sign-ins and registrations, kept in memory per process
// (behind a load balancer each process counts on its own).
//
// Failed sign-ins are counted three ways over a window:
// - per (account, client address): past `per_account_address` failures that
//   address waits before its next try on that account, 1 s doubling with
//   each further failure (at most the window). Someone guessing from one
//   address locks out only that address.
// - per account, a higher ceiling (`per_account`) for guessing spread over
//   many addresses: past it the account refuses every sign-in until the
//   window ends.
// - per client address (`per_address`), over all accounts, unknown ones
//   included; a failure on an unknown e-mail counts only here.
// Registrations (and logins added to accounts), each an argon2id hash, are
// limited per address. Each table is a least-recently-used table of at most
// `max_entries`: a flood of new keys pushes out the oldest entries, never
// all of them, and never makes the others forget their counts.
class LoginThrottle {
  public:
    struct Limits {
        int per_account_address = 5;
        int per_account = 50;
        int per_address = 30;
        std::int64_t window_seconds = 900;
        int registrations_per_address = 10;
        std::int64_t registration_window_seconds = 3600;
        std::size_t max_entries = 100000;
    };

    explicit LoginThrottle(Limits limits);

    // Seconds until a sign-in on `account` (may be empty) from `address` may
    // be tried; 0 when allowed.
    std::int64_t retry_after(std::string_view account, std::string_view address,
                             std::int64_t now) const;
    // `account` empty: the e-mail names no account.
    void record_failure(std::string_view account, std::string_view address, std::int64_t now);
    // A correct sign-in clears the account's counts (not the address's).
    void record_success(std::string_view account, std::string_view address);

    // Counts one registration from `address` and returns 0, or returns the
    // seconds to wait when the address has used up its registrations.
    std::int64_t take_registration(std::string_view address, std::int64_t now);

    const Limits& limits() const { return limits_; }
    // Entries held, over all tables (for tests and metrics).
    std::size_t size() const;

  private:
    struct Window {
        std::int64_t started = 0;
        std::int64_t last = 0;
        int count = 0;
    };
    // Most recently used first; lookups move an entry to the front.
    class Table {
      public:
        explicit Table(std::size_t capacity) : capacity_(capacity) {}
        Window* find(const std::string& key);
        Window& get(const std::string& key);  // inserted when missing
        void erase(const std::string& key);
        std::size_t size() const { return index_.size(); }

      private:
        using Entries = std::list<std::pair<std::string, Window>>;
        std::size_t capacity_;
        Entries entries_;
        std::unordered_map<std::string, Entries::iterator> index_;
    };

    static std::string pair_key(std::string_view account, std::string_view address);
    std::int64_t blocked_for(const Window* w, int limit, std::int64_t window,
                             std::int64_t now) const;
    std::int64_t backoff_for(const Window* w, std::int64_t now) const;
    void bump(Table& table, const std::string& key, std::int64_t window, std::int64_t now);

    Limits limits_;
    mutable std::mutex mutex_;
    mutable Table accounts_;
    mutable Table pairs_;
    mutable Table addresses_;
    Table registrations_;
};

}  // namespace backend
