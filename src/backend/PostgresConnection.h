#pragma once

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
class PostgresConnection : public SqlConnection {
  public:
    // `conninfo`: a libpq connection string or postgresql:// URI. Never logged:
    // it may hold a password.
    explicit PostgresConnection(const std::string& conninfo);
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
    [[noreturn]] void fail(const char* what, pg_result* result);

    pg_conn* conn_ = nullptr;
    std::map<std::string, std::string, std::less<>> prepared_;  // sql -> statement name
};

}  // namespace backend
