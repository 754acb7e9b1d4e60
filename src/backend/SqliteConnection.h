#pragma once

#include <chrono>
#include <map>
#include <string>

#include "backend/SqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

// A SQLite connection in WAL mode with synchronous=FULL: a committed write
// survives a killed process and a power loss. Writers take the write lock at
// BEGIN (IMMEDIATE) and wait for it up to `busy_timeout` (another process may
// hold it); past that the write fails with StorageError (Timeout).
class SqliteConnection : public SqlConnection {
  public:
    // `path` ":memory:" opens a private in-memory database.
    SqliteConnection(const std::string& path, std::chrono::milliseconds busy_timeout);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    Dialect dialect() const override { return Dialect::Sqlite; }
    SqlRows query(std::string_view sql, const std::vector<SqlParam>& params) override;
    std::int64_t execute(std::string_view sql, const std::vector<SqlParam>& params) override;
    void execute_script(std::string_view sql) override;
    void begin(bool write) override;
    void commit() override;
    void rollback() noexcept override;
    bool usable() const override { return db_ != nullptr; }

  private:
    sqlite3_stmt* prepare(std::string_view sql);
    void bind(sqlite3_stmt* stmt, const std::vector<SqlParam>& params);
    [[noreturn]] void fail(const char* what, int rc);

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace backend
