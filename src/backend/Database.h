#pragma once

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
// when it throws; transient conflicts retry the whole function.
class Database {
  public:
    static std::unique_ptr<Database> open(const std::string& url, std::size_t pool_size);
    ~Database();

    SqlConnection::Dialect dialect() const { return dialect_; }
    // The URL without any password, for logs.
    const std::string& description() const { return description_; }

    void write(const std::function<void(SqlConnection&)>& work) { run(true, work); }
    void read(const std::function<void(SqlConnection&)>& work) { run(false, work); }

    // A URL with any password replaced by "***".
    static std::string redact(const std::string& url);

  private:
    using Factory = std::function<std::unique_ptr<SqlConnection>()>;
    Database(SqlConnection::Dialect dialect, std::string description, Factory factory,
             std::size_t pool_size);

    void run(bool write, const std::function<void(SqlConnection&)>& work);
    std::unique_ptr<SqlConnection> acquire();
    void release(std::unique_ptr<SqlConnection> conn);

    SqlConnection::Dialect dialect_;
    std::string description_;
    Factory factory_;
    std::size_t pool_size_;
    std::size_t open_count_ = 0;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
};

}  // namespace backend
