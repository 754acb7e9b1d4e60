/*
 * Runs SQL on one SQLite handle and turns its result codes into StorageError kinds. query and
 * execute share a path: prepare finds or compiles the statement, bind resets it and sets its
 * values, then the method steps it and resets it again. Compiled statements stay in a map, keyed
 * by the SQL as the caller wrote it, until the destructor finalizes them. Scripts and transaction
 * commands go through sqlite3_exec and are not cached.
 */
#include "backend/SqliteConnection.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include "backend/StorageError.h"

namespace backend {

namespace {

// "$1" -> "?1": SQLite's numbered form of the same placeholder. Our statements
// are constants without string literals, so a plain scan is enough.
std::string to_sqlite_placeholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    for (std::size_t i = 0; i < sql.size(); ++i) {
        // Only the dollar sign is swapped and the digits are copied as they come, so "$12" becomes
        // "?12" and the length stays the same.
        if (sql[i] == '$' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9')
            out.push_back('?');
        else
            out.push_back(sql[i]);
    }
    return out;
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path,
                                   std::chrono::milliseconds busy_timeout) {
    // NOMUTEX leaves out SQLite's own lock on the connection, which is why two threads must not
    // use it at once.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle, which holds the message and has to be closed
        // here, since the destructor does not run when a constructor throws. The message is copied
        // before the close frees it.
        std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError(StorageError::Kind::Unavailable,
                           fmt::format("cannot open SQLite database {}: {}", path, msg));
    }
    // Without extended codes, fail would see a plain SQLITE_CONSTRAINT and could not pick out
    // unique and primary key violations.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(busy_timeout.count()));
    if (path != ":memory:") execute_script("PRAGMA journal_mode=WAL;");
    execute_script("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
}

SqliteConnection::~SqliteConnection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    if (db_) sqlite3_close(db_);
}

void SqliteConnection::fail(const char* what, int rc) {
    StorageError::Kind kind = StorageError::Kind::Other;
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) kind = StorageError::Kind::Transient;
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        kind = StorageError::Kind::UniqueViolation;
    throw StorageError(kind, fmt::format("SQLite {} failed: {}", what, sqlite3_errmsg(db_)));
}

// The returned statement belongs to the map, so callers reset it but never finalize it. A failed
// compile throws before anything is stored.
sqlite3_stmt* SqliteConnection::prepare(std::string_view sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    std::string text = to_sqlite_placeholders(sql);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()),
                                SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) fail("prepare", rc);
    statements_.emplace(std::string(sql), stmt);
    return stmt;
}

void SqliteConnection::bind(sqlite3_stmt* stmt, const std::vector<SqlParam>& params) {
    // A cached statement may still hold its last run: binding needs a reset first, and a reset
    // alone keeps the old values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < params.size(); ++i) {
        int index = static_cast<int>(i + 1);
        int rc = SQLITE_OK;
        if (auto* n = std::get_if<std::int64_t>(&params[i])) {
            rc = sqlite3_bind_int64(stmt, index, *n);
        } else if (auto* s = std::get_if<std::string>(&params[i])) {
            rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()),
                                   SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(stmt, index);
        }
        if (rc != SQLITE_OK) fail("bind", rc);
    }
}

SqlRows SqliteConnection::query(std::string_view sql, const std::vector<SqlParam>& params) {
    sqlite3_stmt* stmt = prepare(sql);
    bind(stmt, params);
    SqlRows rows;
    int columns = sqlite3_column_count(stmt);
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            sqlite3_reset(stmt);
            fail("query", rc);
        }
        SqlRow row;
        row.cells.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                row.cells.emplace_back(std::nullopt);
            } else {
                // The text call comes before the byte count because it may convert the cell, such
                // as an integer, and the count must describe the converted form.
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.cells.emplace_back(std::string(text, sqlite3_column_bytes(stmt, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return rows;
}

std::int64_t SqliteConnection::execute(std::string_view sql, const std::vector<SqlParam>& params) {
    sqlite3_stmt* stmt = prepare(sql);
    bind(stmt, params);
    int rc;
    // Rows the statement returns are stepped over and dropped, so that it runs to completion.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) fail("statement", rc);
    // The count is meaningful after INSERT, UPDATE or DELETE; other statements leave the previous
    // count in place.
    return sqlite3_changes64(db_);
}

void SqliteConnection::execute_script(std::string_view sql) {
    std::string text(sql);
    char* err = nullptr;
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        StorageError::Kind kind =
            (rc & 0xff) == SQLITE_BUSY ? StorageError::Kind::Transient : StorageError::Kind::Other;
        throw StorageError(kind, "SQLite script failed: " + msg);
    }
}

void SqliteConnection::begin(bool write) {
    try {
        execute_script(write ? "BEGIN IMMEDIATE" : "BEGIN");
    } catch (const StorageError& e) {
        // Busy at BEGIN IMMEDIATE means the busy timeout ran out while
        // another process held the write lock: retrying would wait as long again.
        if (write && e.kind() == StorageError::Kind::Transient)
            throw StorageError(StorageError::Kind::Timeout, e.what());
        throw;
    }
}

void SqliteConnection::commit() {
    execute_script("COMMIT");
}

void SqliteConnection::rollback() noexcept {
    // Autocommit is on when no transaction is open, which can also happen after an error made
    // SQLite roll back by itself. ROLLBACK would then only fail.
    if (sqlite3_get_autocommit(db_)) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace backend
