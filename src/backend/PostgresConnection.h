#pragma once

#include <chrono>
#include <map>
#include <string>

#include "backend/SqlConnection.h"

struct pg_conn;
struct pg_result;

namespace backend {

// A PostgreSQL connection (libpq). Statements are prepared once per
// connection and run with text-format bound parameters. Transactions run at
// READ COMMITTED; the statements are written so that conditional updates on
// one row are what keeps balances right under concurrency.
//
// Every exchange has a deadline. The server cancels a statement at
// `statement` (statement_timeout) and the connection lives on; a server that
// does not answer at all (stopped, or the network gone) is given a second
// more, then the connection is dropped and the call fails with
// StorageError (Timeout).
class PostgresConnection : public SqlConnection {
  public:
    struct Timeouts {
        std::chrono::seconds connect{3};
        std::chrono::milliseconds statement{5000};
    };

    // `conninfo`: a libpq connection string or postgresql:// URI. Never logged:
    // it may hold a password.
    PostgresConnection(const std::string& conninfo, Timeouts timeouts);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    Dialect dialect() const override { return Dialect::Postgres; }
    SqlRows query(std::string_view sql, const std::vector<SqlParam>& params) override;
    std::int64_t execute(std::string_view sql, const std::vector<SqlParam>& params) override;
    void execute_script(std::string_view sql) override;
    void begin(bool write) override;
    void commit() override;
    void rollback() noexcept override;
    bool usable() const override;

  private:
    pg_result* run(std::string_view sql, const std::vector<SqlParam>& params);
    // Waits for the answer to what was sent; the last result, or the first
    // error. Throws Timeout (dropping the connection) past the deadline.
    pg_result* await(const char* what);
    // The same for a pipeline ended by a sync: the last statement's result,
    // or the first error.
    pg_result* await_pipeline(const char* what);
    void wait_socket(std::chrono::steady_clock::time_point deadline, short events,
                     const char* what);
    void drop();
    [[noreturn]] void fail(const char* what, pg_result* result);

    Timeouts timeouts_;

    pg_conn* conn_ = nullptr;
    std::map<std::string, std::string, std::less<>> prepared_;  // sql -> statement name
    // BEGIN goes out with the transaction's first statement, not on its own:
    // one round trip less for every transaction.
    std::string pending_begin_;
};

}  // namespace backend
