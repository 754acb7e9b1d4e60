/*
 * Brings a database schema up to date from a built-in list of SQL scripts. apply does its work
 * inside a single Database::write call: it takes a lock where the dialect has one, makes sure the
 * bookkeeping table exists, reads the highest version recorded there, and runs the scripts above
 * it. Each script is adapted to the dialect just before it runs and is recorded right after it.
 */
#include "backend/Migrations.h"

#include <fmt/format.h>

#include <chrono>

#include "backend/ServiceLog.h"
#include "backend/StorageError.h"

namespace backend {

namespace {

// Any fixed number: several service processes starting at once on one
// PostgreSQL database take turns migrating.
constexpr long long kMigrationLockKey = 5829174403;

// Replaces each {ID} with the dialect's self-numbering key type. The search restarts from the
// beginning every time, which ends only because neither replacement contains {ID} itself.
std::string for_dialect(const std::string& sql, SqlConnection::Dialect dialect) {
    std::string id =
        dialect == SqlConnection::Dialect::Sqlite ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY";
    std::string out = sql;
    for (std::size_t pos; (pos = out.find("{ID}")) != std::string::npos;) out.replace(pos, 4, id);
    return out;
}

}  // namespace

// Keep versions ascending and append new ones at the end: apply runs the list in this order and
// latest_version reads the last element. Editing a script that a database has already recorded has
// no effect there, since apply skips it by number; a schema change needs a new entry.
const std::vector<Migrations::Migration>& Migrations::all() {
    static const std::vector<Migration> list = {
        {1, "accounts, sessions, statistics, wallets, inventory", R"SQL(
CREATE TABLE accounts (
    id {ID},
    public_id TEXT NOT NULL UNIQUE,
    email TEXT UNIQUE,
    password_hash TEXT,
    username TEXT,
    username_key TEXT UNIQUE,
    device_key TEXT UNIQUE,
    social_key TEXT UNIQUE,
    created_at BIGINT NOT NULL
);
CREATE TABLE sessions (
    ticket_hash TEXT PRIMARY KEY,
    account_id BIGINT NOT NULL REFERENCES accounts(id),
    expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_by_account ON sessions(account_id);
CREATE TABLE statistics (
    account_id BIGINT NOT NULL REFERENCES accounts(id),
    name TEXT NOT NULL,
    value BIGINT NOT NULL,
    PRIMARY KEY (account_id, name)
);
CREATE TABLE balances (
    account_id BIGINT NOT NULL REFERENCES accounts(id),
    currency TEXT NOT NULL,
    amount BIGINT NOT NULL CHECK (amount >= 0),
    PRIMARY KEY (account_id, currency)
);
CREATE TABLE inventory (
    seq {ID},
    account_id BIGINT NOT NULL REFERENCES accounts(id),
    catalog TEXT NOT NULL,
    item_id TEXT NOT NULL,
    granted_at BIGINT NOT NULL,
    UNIQUE (account_id, catalog, item_id)
);
CREATE TABLE currency_grants (
    account_id BIGINT NOT NULL REFERENCES accounts(id),
    currency TEXT NOT NULL,
    day BIGINT NOT NULL,
    total BIGINT NOT NULL,
    PRIMARY KEY (account_id, currency, day)
);
)SQL"},
        {2, "sessions numbered per account, for the cap on live sessions", R"SQL(
ALTER TABLE sessions ADD COLUMN created_seq BIGINT NOT NULL DEFAULT 0;
CREATE INDEX sessions_by_account_seq ON sessions(account_id, created_seq);
DROP INDEX sessions_by_account;
)SQL"},
    };
    return list;
}

int Migrations::latest_version() {
    return all().back().version;
}

// Returns the version from before the run, so a new database yields 0 and one already up to date
// yields latest_version().
int Migrations::apply(Database& db) {
    int found = 0;
    db.write([&](SqlConnection& conn) {
        // The lock must come before the version is read, or two processes could both find the same
        // old version and run the same script. PostgreSQL releases it when the transaction ends,
        // by commit or rollback, so there is no unlock.
        if (conn.dialect() == SqlConnection::Dialect::Postgres)
            conn.execute_script(fmt::format("SELECT pg_advisory_xact_lock({})", kMigrationLockKey));
        // This table has to exist before the query below, including on a brand-new database.
        conn.execute_script(
            "CREATE TABLE IF NOT EXISTS schema_migrations ("
            " version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied_at BIGINT NOT NULL)");
        // MAX over an empty table is NULL; COALESCE turns that into 0, which lets every migration
        // run.
        SqlRows rows = conn.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {});
        found = static_cast<int>(rows.at(0).integer(0));
        // Checked before any script runs. With the two migrations above, a database at version 3
        // throws here.
        if (found > latest_version()) {
            throw StorageError(StorageError::Kind::Other,
                               fmt::format("the database schema is version {}, newer than this "
                                           "program knows ({}); refusing to touch it",
                                           found, latest_version()));
        }
        for (const Migration& m : all()) {
            // Only the highest version is compared: a database at 1 skips the first entry and runs
            // the second, and one at 2 runs nothing. A migration numbered below the recorded
            // maximum would never be applied.
            if (m.version <= found) continue;
            conn.execute_script(for_dialect(m.sql, conn.dialect()));
            // Recording the version in the same write as its script keeps schema and record in
            // step; a script without its row would be run again at the next start.
            conn.execute(
                "INSERT INTO schema_migrations (version, name, applied_at) VALUES ($1, $2, $3)",
                {std::int64_t{m.version}, m.name,
                 std::int64_t{std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count()}});
            ServiceLog::info(
                fmt::format("database migrated to version {} ({})", m.version, m.name));
        }
    });
    return found;
}

}  // namespace backend
