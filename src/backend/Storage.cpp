/*
 * Keeps accounts, logins, sessions, statistics, inventories and currency balances in SQL tables,
 * and reports broken rules as ApiError with an HTTP status. Changes run inside a lambda given to
 * db_->write, which supplies the connection that all statements of one operation share. Several
 * rules sit in the very statement that makes the change, so an empty RETURNING result is how the
 * code learns of a refusal. Balance rows must exist before currency can move: account creation and
 * each new session add the missing ones through ensure_balances.
 */
#include "backend/Storage.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "backend/ApiError.h"
#include "backend/Crypto.h"
#include "backend/StorageError.h"

namespace backend {

namespace {

constexpr std::int64_t kMaxBalance = 2147483647;

// Folds user names into username_key, so "Ace" and "ACE" count as the same name. The unsigned char
// parameter matters because tolower is undefined for negative values, which a plain char can hold.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A unique column admits many NULLs but only one empty string, so storing NULL lets any number of
// accounts go without a user name.
SqlParam text_or_null(const std::string& s) {
    if (s.empty()) return nullptr;
    return s;
}

// Cells are read by position, so this function and kAccountColumns must change together. A NULL
// column leaves its field as an empty string.
Storage::Account account_from(const SqlRow& row) {
    // id, public_id, email, password_hash, username
    Storage::Account a;
    a.id = row.integer(0);
    a.public_id = row.text(1);
    if (!row.is_null(2)) a.email = row.text(2);
    if (!row.is_null(3)) a.password_hash = row.text(3);
    if (!row.is_null(4)) a.username = row.text(4);
    return a;
}

constexpr const char* kAccountColumns = "id, public_id, email, password_hash, username";

ApiError email_taken() {
    return ApiError(409, "EmailTaken", "that e-mail address is already in use");
}
ApiError username_taken() {
    return ApiError(409, "UsernameTaken", "that user name is already in use");
}

}  // namespace

Storage::Storage(std::unique_ptr<Database> db, const TitleConfig& title)
    : db_(std::move(db)), title_(title) {}

// Can be repeated at will: a row that exists keeps its amount, and only a missing currency gets
// its starting balance. An account holding 40 of a currency that starts at 100 still has 40
// afterwards.
void Storage::ensure_balances(SqlConnection& conn, std::int64_t account_id) {
    for (const auto& c : title_.currencies()) {
        conn.execute(
            "INSERT INTO balances (account_id, currency, amount) VALUES ($1, $2, $3) "
            "ON CONFLICT (account_id, currency) DO NOTHING",
            {account_id, c.code, c.starting_balance});
    }
}

// The two lookups exist to name the value that is taken; the INSERT has the final word. Only the
// user name is folded to lower case, while the e-mail is compared and stored exactly as passed in.
Storage::Account Storage::create_email_account(const std::string& email,
                                               const std::string& password_hash,
                                               const std::string& username, std::int64_t now) {
    Account account;
    db_->write([&](SqlConnection& conn) {
        if (!conn.query("SELECT 1 FROM accounts WHERE email = $1", {email}).empty())
            throw email_taken();
        std::string username_key = lower(username);
        if (!username.empty() &&
            !conn.query("SELECT 1 FROM accounts WHERE username_key = $1", {username_key}).empty())
            throw username_taken();
        account.public_id = Crypto::random_hex(8);
        // With no conflict target, DO NOTHING covers every unique constraint and returns no row
        // instead of raising an error. That keeps the transaction usable for the lookup below,
        // since PostgreSQL rejects further statements after an error.
        SqlRows rows = conn.query(
            "INSERT INTO accounts (public_id, email, password_hash, username, username_key, "
            "created_at) VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING RETURNING id",
            {account.public_id, email, password_hash, text_or_null(username),
             text_or_null(username_key), now});
        if (rows.empty()) {
            // Lost a race with another registration of the same e-mail or name.
            if (!conn.query("SELECT 1 FROM accounts WHERE email = $1", {email}).empty())
                throw email_taken();
            throw username_taken();
        }
        account.id = rows[0].integer(0);
        ensure_balances(conn, account.id);
    });
    account.email = email;
    account.password_hash = password_hash;
    account.username = username;
    return account;
}

std::optional<Storage::Account> Storage::find_account_by_email(const std::string& email) {
    SqlRows rows = db_->read_statement(
        fmt::format("SELECT {} FROM accounts WHERE email = $1", kAccountColumns), {email});
    if (rows.empty()) return std::nullopt;
    return account_from(rows[0]);
}

// Finds the account for a device or social key, or makes it; the bool is true only when this call
// made it. A known key costs one read and no write. The user name is used on creation alone, so a
// later login with another display name leaves the stored one unchanged.
std::pair<Storage::Account, bool> Storage::keyed_account(const char* column, const std::string& key,
                                                         const std::string& username, bool create,
                                                         std::int64_t now) {
    // `column` is one of two constants of this file, never request data.
    const std::string select =
        fmt::format("SELECT {} FROM accounts WHERE {} = $1", kAccountColumns, column);
    // A column name cannot be a bound parameter, hence the formatting. username_key is not set
    // here, so the name given to such an account is not reserved against others.
    const std::string insert = fmt::format(
        "INSERT INTO accounts (public_id, {}, username, created_at) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT ({}) DO NOTHING RETURNING id",
        column, column);
    std::pair<Account, bool> result;
    if (SqlRows rows = db_->read_statement(select, {key}); !rows.empty())
        return {account_from(rows[0]), false};
    // Thrown before any write, so a login that may not create accounts leaves no trace.
    if (!create) throw ApiError(404, "AccountNotFound", "no account is linked to that identity");
    db_->write([&](SqlConnection& conn) {
        std::string public_id = Crypto::random_hex(8);
        SqlRows rows = conn.query(insert, {public_id, key, text_or_null(username), now});
        if (rows.empty()) {
            // Created by a concurrent login of the same identity.
            result = {account_from(conn.query(select, {key}).at(0)), false};
            return;
        }
        Account a;
        a.id = rows[0].integer(0);
        a.public_id = public_id;
        a.username = username;
        ensure_balances(conn, a.id);
        result = {a, true};
    });
    return result;
}

std::pair<Storage::Account, bool> Storage::device_account(const std::string& device_key,
                                                          bool create, std::int64_t now) {
    // The empty user name ends up as NULL through text_or_null.
    return keyed_account("device_key", device_key, "", create, now);
}

std::pair<Storage::Account, bool> Storage::social_account(const std::string& social_key,
                                                          const std::string& display_name,
                                                          bool create, std::int64_t now) {
    return keyed_account("social_key", social_key, display_name, create, now);
}

// Gives an e-mail login to an account that has none. The order of the checks decides which error
// is reported when several apply: missing account, existing login, taken e-mail, then taken name.
void Storage::add_login(std::int64_t account_id, const std::string& email,
                        const std::string& password_hash, const std::string& username) {
    try {
        db_->write([&](SqlConnection& conn) {
            SqlRows self = conn.query("SELECT email FROM accounts WHERE id = $1", {account_id});
            if (self.empty()) throw ApiError(404, "AccountNotFound", "the account is gone");
            if (!self[0].is_null(0))
                throw ApiError(409, "AccountAlreadyLinked",
                               "this account already has an e-mail login");
            if (!conn.query("SELECT 1 FROM accounts WHERE email = $1", {email}).empty())
                throw email_taken();
            std::string username_key = lower(username);
            if (!username.empty() &&
                !conn.query("SELECT 1 FROM accounts WHERE username_key = $1", {username_key})
                     .empty())
                throw username_taken();
            // The WHERE repeats the test for a missing e-mail. If a login was linked after the
            // SELECT above, no row changes and the caller gets a 409 instead of overwriting that
            // login.
            std::int64_t changed = conn.execute(
                "UPDATE accounts SET email = $2, password_hash = $3, username = $4, "
                "username_key = $5 WHERE id = $1 AND email IS NULL",
                {account_id, email, password_hash, text_or_null(username),
                 text_or_null(username_key)});
            if (changed != 1)
                throw ApiError(409, "AccountAlreadyLinked",
                               "this account already has an e-mail login");
        });
    } catch (const StorageError& e) {
        // A registration of the same e-mail or name committed in between:
        // name the value that is taken now.
        if (e.kind() != StorageError::Kind::UniqueViolation) throw;
        // This lookup runs outside the failed write, because a PostgreSQL transaction that hit an
        // error takes no more queries. If the e-mail is free, the name must have caused the
        // conflict.
        if (!db_->read_statement("SELECT 1 FROM accounts WHERE email = $1", {email}).empty())
            throw email_taken();
        throw username_taken();
    }
}

void Storage::set_username(std::int64_t account_id, const std::string& username) {
    const std::string username_key = lower(username);
    try {
        db_->write([&](SqlConnection& conn) {
            // Leaving out the account's own row lets it change just the case of its name, from
            // "ace" to "Ace", though the key stays the same.
            if (!conn.query("SELECT 1 FROM accounts WHERE username_key = $1 AND id <> $2",
                            {username_key, account_id})
                     .empty())
                throw username_taken();
            if (conn.execute("UPDATE accounts SET username = $2, username_key = $3 WHERE id = $1",
                             {account_id, username, username_key}) != 1)
                throw ApiError(404, "AccountNotFound", "the account is gone");
        });
    } catch (const StorageError& e) {
        // Another account took the name in between.
        if (e.kind() != StorageError::Kind::UniqueViolation) throw;
        throw username_taken();
    }
}

// The row count is not looked at, so an unknown account id changes nothing and raises no error.
void Storage::replace_password_hash(std::int64_t account_id, const std::string& password_hash) {
    db_->write([&](SqlConnection& conn) {
        conn.execute("UPDATE accounts SET password_hash = $2 WHERE id = $1",
                     {account_id, password_hash});
    });
}

void Storage::create_session(const std::string& ticket_hash, std::int64_t account_id,
                             std::int64_t expires_at, std::int64_t now, std::size_t max_sessions) {
    db_->write([&](SqlConnection& conn) {
        // Ended sessions are cleared out per account at its next login. The comparison mirrors
        // session_account: what is deleted here at a given time would no longer be accepted there.
        conn.execute("DELETE FROM sessions WHERE account_id = $1 AND expires_at <= $2",
                     {account_id, now});
        // Sessions are numbered per account, which keeps their order even for logins within one
        // second. The cap below works on these numbers: with a cap of 10 and a newest number of
        // 13, 13 - 10 is 3, so numbers up to 3 go and 4 to 13 may stay. A cap of 0 would delete
        // the session just made.
        conn.execute(
            "INSERT INTO sessions (ticket_hash, account_id, expires_at, created_seq) "
            "VALUES ($1, $2, $3, "
            "(SELECT COALESCE(MAX(created_seq), 0) + 1 FROM sessions WHERE account_id = $2))",
            {ticket_hash, account_id, expires_at});
        // The oldest sessions past the cap end here.
        conn.execute(
            "DELETE FROM sessions WHERE account_id = $1 AND created_seq <= "
            "(SELECT MAX(created_seq) FROM sessions WHERE account_id = $1) - $2",
            {account_id, static_cast<std::int64_t>(max_sessions)});
        // Currencies added to the title after the account was made.
        ensure_balances(conn, account_id);
    });
}

// Unknown and expired tickets give the same empty result. A session with expires_at 5000 works at
// 4999 and no longer at 5000.
std::optional<std::int64_t> Storage::session_account(const std::string& ticket_hash,
                                                     std::int64_t now) {
    SqlRows rows = db_->read_statement(
        "SELECT account_id FROM sessions WHERE ticket_hash = $1 AND expires_at > $2",
        {ticket_hash, now});
    if (rows.empty()) return std::nullopt;
    return rows[0].integer(0);
}

Storage::Statistics Storage::statistics(std::int64_t account_id) {
    Statistics out;
    db_->read([&](SqlConnection& conn) {
        for (const SqlRow& row :
             conn.query("SELECT name, value FROM statistics WHERE account_id = $1 ORDER BY name",
                        {account_id})) {
            out.emplace_back(row.text(0), row.integer(1));
        }
    });
    return out;
}

// Values replace what is stored rather than adding to it, and statistics that are not named keep
// their value.
void Storage::update_statistics(std::int64_t account_id, const Statistics& values) {
    db_->write([&](SqlConnection& conn) {
        for (const auto& [name, value] : values) {
            conn.execute(
                "INSERT INTO statistics (account_id, name, value) VALUES ($1, $2, $3) "
                "ON CONFLICT (account_id, name) DO UPDATE SET value = excluded.value",
                {account_id, name, value});
        }
        // Counting after the upserts means that overwriting a known name uses no room. With a
        // limit of 3 and a and b stored, writing b and c gives 3 and passes, while c and d give 4
        // and are refused. The refusal depends on db_->write discarding the rows already written
        // when the lambda throws.
        std::int64_t count =
            conn.query("SELECT COUNT(*) FROM statistics WHERE account_id = $1", {account_id})
                .at(0)
                .integer(0);
        if (count > static_cast<std::int64_t>(title_.max_statistics_per_account()))
            throw ApiError(400, "TooManyStatistics",
                           fmt::format("an account keeps at most {} statistics",
                                       title_.max_statistics_per_account()));
    });
}

Storage::Inventory Storage::inventory(std::int64_t account_id) {
    Inventory inv;
    db_->read([&](SqlConnection& conn) {
        for (const SqlRow& row :
             conn.query("SELECT catalog, item_id FROM inventory WHERE account_id = $1 ORDER BY seq",
                        {account_id})) {
            inv.items.push_back({row.text(0), row.text(1)});
        }
        for (const SqlRow& row : conn.query(
                 "SELECT currency, amount FROM balances WHERE account_id = $1", {account_id})) {
            inv.balances[row.text(0)] = row.integer(1);
        }
    });
    // A currency without a balance row is shown as 0, and amounts read above are left alone.
    // Nothing is stored here; the row with its starting balance comes from ensure_balances at the
    // next new session.
    for (const auto& c : title_.currencies()) inv.balances.try_emplace(c.code, 0);
    return inv;
}

// Returns the balance left after the debit. The price is used as passed in and must not be
// negative, since subtracting a negative amount would raise the balance.
std::int64_t Storage::purchase(std::int64_t account_id, const std::string& catalog,
                               const std::string& item_id, const std::string& currency,
                               std::int64_t price, std::int64_t now) {
    std::int64_t balance = 0;
    db_->write([&](SqlConnection& conn) {
        // Grant first: a second purchase of an owned item stops here.
        if (conn.query("INSERT INTO inventory (account_id, catalog, item_id, granted_at) "
                       "VALUES ($1, $2, $3, $4) "
                       "ON CONFLICT (account_id, catalog, item_id) DO NOTHING RETURNING seq",
                       {account_id, catalog, item_id, now})
                .empty())
            throw ApiError(409, "ItemAlreadyOwned", "the account already owns that item");
        // The balance test and the debit are one statement, so two purchases
        // racing on one balance cannot both pass the test.
        SqlRows rows = conn.query(
            "UPDATE balances SET amount = amount - $3 "
            "WHERE account_id = $1 AND currency = $2 AND amount >= $3 RETURNING amount",
            {account_id, currency, price});
        // A balance equal to the price is enough and drops to 0. A missing balance row ends here
        // as well. The item has already been inserted by now, so db_->write must undo that insert
        // when this throws, or the item would be granted unpaid.
        if (rows.empty())
            throw ApiError(409, "InsufficientFunds",
                           fmt::format("the {} balance does not cover the price", currency));
        balance = rows[0].integer(0);
    });
    return balance;
}

std::int64_t Storage::add_currency(std::int64_t account_id, const std::string& currency,
                                   std::int64_t amount, std::int64_t per_day_limit,
                                   std::int64_t now) {
    // Whole days since the epoch, so a new day starts at midnight UTC: 172799 / 86400 is 1 and
    // 172800 / 86400 is 2.
    const std::int64_t day = now / 86400;
    std::int64_t balance = 0;
    db_->write([&](SqlConnection& conn) {
        // Keeps the rows of today and yesterday: on day 20000, those before day 19999 are removed.
        conn.execute("DELETE FROM currency_grants WHERE account_id = $1 AND day < $2",
                     {account_id, day - 1});
        // The first grant of a day inserts its row, and later ones add to it while the sum stays
        // within the limit. With a limit of 500 and 450 recorded, 50 more passes and 51 changes
        // nothing, so no total comes back and the 429 is thrown.
        if (conn.query("INSERT INTO currency_grants (account_id, currency, day, total) "
                       "VALUES ($1, $2, $3, $4) "
                       "ON CONFLICT (account_id, currency, day) DO UPDATE "
                       "SET total = currency_grants.total + excluded.total "
                       "WHERE currency_grants.total + excluded.total <= $5 RETURNING total",
                       {account_id, currency, day, amount, per_day_limit})
                .empty())
            throw ApiError(
                429, "GrantLimitExceeded",
                fmt::format("the daily limit of {} {} is used up", per_day_limit, currency));
        // The test compares the old balance with the room left instead of adding first. For an
        // amount of 100 the old balance may be at most 2147483547.
        SqlRows rows = conn.query(
            "UPDATE balances SET amount = amount + $3 "
            "WHERE account_id = $1 AND currency = $2 AND amount <= $4 RETURNING amount",
            {account_id, currency, amount, kMaxBalance - amount});
        // The day's total was raised before this point, so a refusal here also counts on
        // db_->write undoing it; otherwise the failed grant would use up part of the limit.
        if (rows.empty())
            throw ApiError(409, "BalanceLimitExceeded",
                           fmt::format("a balance cannot exceed {}", kMaxBalance));
        balance = rows[0].integer(0);
    });
    return balance;
}

std::int64_t Storage::subtract_currency(std::int64_t account_id, const std::string& currency,
                                        std::int64_t amount) {
    std::int64_t balance = 0;
    db_->write([&](SqlConnection& conn) {
        // As in purchase, test and debit are one statement, so two concurrent calls cannot spend
        // the same units. Taking 30 from 30 leaves 0, while taking 31 matches no row and throws.
        SqlRows rows = conn.query(
            "UPDATE balances SET amount = amount - $3 "
            "WHERE account_id = $1 AND currency = $2 AND amount >= $3 RETURNING amount",
            {account_id, currency, amount});
        if (rows.empty())
            throw ApiError(409, "InsufficientFunds",
                           fmt::format("the {} balance is below {}", currency, amount));
        balance = rows[0].integer(0);
    });
    return balance;
}

// Sends a trivial query through the same read_statement path as the real lookups. Any
// std::exception becomes false, so a caller gets an answer rather than an error when the database
// is down.
bool Storage::healthy() {
    try {
        db_->read_statement("SELECT 1", {});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace backend
