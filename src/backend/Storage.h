#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/Database.h"
#include "backend/TitleConfig.h"

namespace backend {

// The service's data, on either database, behind one set of operations. Each
// operation is one transaction. Rules that need the data to decide (a taken
// e-mail, an owned item, a balance that does not cover a price, a daily grant
// limit) are enforced here, inside that transaction, and reported as ApiError;
// the rest of the validation happens before a request gets this far.
class Storage {
  public:
    struct Account {
        std::int64_t id = 0;
        std::string public_id;
        std::string email;  // empty for guest and social accounts
        std::string password_hash;
        std::string username;
    };
    struct OwnedItem {
        std::string catalog;
        std::string item_id;
    };
    struct Inventory {
        std::vector<OwnedItem> items;                  // in the order they were granted
        std::map<std::string, std::int64_t> balances;  // every currency of the title
    };
    using Statistics = std::vector<std::pair<std::string, std::int64_t>>;

    Storage(std::unique_ptr<Database> db, const TitleConfig& title);

    Database& database() { return *db_; }

    // Accounts. `device_key` and `social_key` are hashes, never the raw values.
    Account create_email_account(const std::string& email, const std::string& password_hash,
                                 const std::string& username, std::int64_t now);
    std::optional<Account> find_account_by_email(const std::string& email);
    // The account for a device (or social identity); created when missing and
    // `create` is set. The flag tells whether it was created now.
    std::pair<Account, bool> device_account(const std::string& device_key, bool create,
                                            std::int64_t now);
    std::pair<Account, bool> social_account(const std::string& social_key,
                                            const std::string& display_name, bool create,
                                            std::int64_t now);
    void add_login(std::int64_t account_id, const std::string& email,
                   const std::string& password_hash, const std::string& username);
    void replace_password_hash(std::int64_t account_id, const std::string& password_hash);
    // Throws UsernameTaken when another account has the name (in any case).
    void set_username(std::int64_t account_id, const std::string& username);

    // Sessions, by the hash of the ticket. An account keeps at most
    // `max_sessions` live ones: a new session ends the oldest past the cap.
    void create_session(const std::string& ticket_hash, std::int64_t account_id,
                        std::int64_t expires_at, std::int64_t now, std::size_t max_sessions);
    std::optional<std::int64_t> session_account(const std::string& ticket_hash, std::int64_t now);

    Statistics statistics(std::int64_t account_id);
    void update_statistics(std::int64_t account_id, const Statistics& values);

    Inventory inventory(std::int64_t account_id);
    // Grants the item and debits the price in one transaction; returns the new
    // balance of `currency`.
    std::int64_t purchase(std::int64_t account_id, const std::string& catalog,
                          const std::string& item_id, const std::string& currency,
                          std::int64_t price, std::int64_t now);
    std::int64_t add_currency(std::int64_t account_id, const std::string& currency,
                              std::int64_t amount, std::int64_t per_day_limit, std::int64_t now);
    std::int64_t subtract_currency(std::int64_t account_id, const std::string& currency,
                                   std::int64_t amount);

    bool healthy();

  private:
    std::pair<Account, bool> keyed_account(const char* column, const std::string& key,
                                           const std::string& username, bool create,
                                           std::int64_t now);
    void ensure_balances(SqlConnection& conn, std::int64_t account_id);

    std::unique_ptr<Database> db_;
    const TitleConfig& title_;
};

}  // namespace backend
