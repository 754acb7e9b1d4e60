#pragma once

#include <cstdint>
#include <functional>
#include <semaphore>
#include <string>

#include "backend/LoginThrottle.h"
#include "backend/PasswordHasher.h"
#include "backend/SocialTokens.h"
#include "backend/Storage.h"
#include "backend/TitleConfig.h"

namespace backend {

// Sign-in and sessions: e-mail and password, device identifier, social token,
// registration, adding an e-mail login to an account, the sign-in provider's
// token issue, and turning a session ticket back into an account.
class Accounts {
  public:
    using Clock = std::function<std::int64_t()>;

    struct Settings {
        std::int64_t session_lifetime_seconds = 86400;
        PasswordHasher::Cost password_cost = PasswordHasher::Cost::Interactive;
        LoginThrottle::Limits throttle;
        std::size_t max_sessions_per_account = 10;
        // Password hashes computed at once; the rest wait, so hashing never
        // takes every core.
        std::size_t hash_concurrency = 4;
    };

    // What a successful sign-in hands back. `ticket` goes to the client once
    // and is stored only as its hash.
    struct Session {
        std::string ticket;
        std::int64_t expires_at = 0;
        Storage::Account account;
        bool newly_created = false;
    };

    Accounts(Storage& storage, const TitleConfig& title, const SocialTokens& social,
             Settings settings, Clock clock);

    // `address` is the client's network address, for throttling.
    Session login_email(const std::string& email, const std::string& password,
                        const std::string& address);
    Session register_account(const std::string& email, const std::string& password,
                             const std::string& username, const std::string& address);
    Storage::Account add_login(std::int64_t account_id, const std::string& email,
                               const std::string& password, const std::string& username,
                               const std::string& address);
    // The account's user name, checked against the account rules; throws
    // InvalidRequest or UsernameTaken.
    std::string set_username(std::int64_t account_id, const std::string& username);
    Session login_device(const std::string& device_id, bool create);
    Session login_social(const std::string& token, bool create, const std::string& address);

    // The sign-in provider: a token for a social identity.
    std::string issue_social_token(const std::string& subject, const std::string& display_name);

    // The account of a session ticket; throws NotAuthenticated.
    std::int64_t authenticate(const std::string& ticket);

    // The e-mail form the service stores and compares: trimmed, lower case.
    static std::string normalise_email(const std::string& email);

  private:
    Session open_session(const Storage::Account& account, bool created);
    void check_email_and_password(const std::string& email, const std::string& password) const;
    void check_username(const std::string& username) const;
    void check_throttle(const std::string& account_key, const std::string& address) const;
    void take_registration(const std::string& address);
    std::string hash_password(const std::string& password);
    bool verify_password(const std::string& hash, const std::string& password);

    Storage& storage_;
    const TitleConfig& title_;
    const SocialTokens& social_;
    Settings settings_;
    Clock clock_;
    PasswordHasher hasher_;
    LoginThrottle throttle_;
    std::counting_semaphore<> hash_slots_;
};

}  // namespace backend
