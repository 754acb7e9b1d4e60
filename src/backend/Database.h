#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backend/SqlConnection.h"

namespace backend {

// A pool of connections to one database, SQLite or PostgreSQL, chosen by URL:
//   sqlite:PATH          a database file (created when missing)
//   sqlite::memory:      a private in-memory database (one connection)
//   postgresql://…       libpq URI (postgres:// too)
// Work runs in transactions: committed when the function returns, rolled back
// when it throws; transient conflicts retry the whole function. Every wait has
// a deadline: for a pooled connection, for connecting, for each statement;
// past one the work fails with StorageError (Timeout), never hangs.
//
// SQLite writes go through one writer connection in this process, so writers
// queue here rather than in SQLite's busy handler (which sleeps and retries);
// reads use the pool beside it (WAL). Writes that queue up meanwhile are run
// together by whichever caller takes the writer next, each in a savepoint of
// one transaction, committed (and synced) once for all: one disk flush for
// many purchases, and a write refused by a rule undoes only itself.
class Database {
  public:
    struct Settings {
        std::size_t pool_size = 8;
        std::chrono::milliseconds pool_wait{2000};
        std::chrono::milliseconds statement_timeout{5000};
        std::chrono::seconds connect_timeout{3};
    };

    static std::unique_ptr<Database> open(const std::string& url, const Settings& settings);
    ~Database();

    SqlConnection::Dialect dialect() const { return dialect_; }
    // The URL without any password, for logs.
    const std::string& description() const { return description_; }

    void write(const std::function<void(SqlConnection&)>& work) { run(true, work); }
    void read(const std::function<void(SqlConnection&)>& work) { run(false, work); }
    // One read statement on its own, without a surrounding transaction: one
    // round trip instead of three.
    SqlRows read_statement(std::string_view sql, const std::vector<SqlParam>& params);

    // A URL with any password replaced by "***".
    static std::string redact(const std::string& url);

  private:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;
    Database(SqlConnection::Dialect dialect, std::string description, Factory factory,
             const Settings& settings, bool single_writer, bool writer_only);

    void run(bool write, const std::function<void(SqlConnection&)>& work);
    // A pooled connection for one piece of work, given back when it goes.
    class Lease;
    Lease lease();
    std::unique_ptr<SqlConnection> acquire();
    struct WriteItem;
    void write_through_writer(const std::function<void(SqlConnection&)>& work);
    void run_batch(const std::vector<WriteItem*>& batch);
    void release(std::unique_ptr<SqlConnection> conn);

    SqlConnection::Dialect dialect_;
    std::string description_;
    Factory factory_;
    Settings settings_;
    bool single_writer_;  // SQLite: writes take `writer_` in turn
    bool writer_only_;    // SQLite in memory: one connection for everything
    std::size_t open_count_ = 0;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
    std::mutex batch_mutex_;
    std::condition_variable batch_done_;
    std::vector<WriteItem*> waiting_;  // not taken into a batch yet
    bool writing_ = false;             // a caller is running a batch
    std::unique_ptr<SqlConnection> writer_;
};

}  // namespace backend
