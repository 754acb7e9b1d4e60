#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace backend {

using SqlParam = std::variant<std::nullptr_t, std::int64_t, std::string>;

// One result row; every cell as text (or empty for NULL), which is how both
// databases can hand it over.
struct SqlRow {
    std::vector<std::optional<std::string>> cells;

    bool is_null(std::size_t i) const { return !cells.at(i).has_value(); }
    const std::string& text(std::size_t i) const;
    std::int64_t integer(std::size_t i) const;
};

using SqlRows = std::vector<SqlRow>;

// One open database connection. Statements use $1, $2, … placeholders in both
// dialects; values only ever travel as bound parameters. Not thread-safe: the
// pool hands a connection to one thread at a time.
class SqlConnection {
  public:
    enum class Dialect { Sqlite, Postgres };

    virtual ~SqlConnection() = default;

    virtual Dialect dialect() const = 0;
    virtual SqlRows query(std::string_view sql, const std::vector<SqlParam>& params) = 0;
    // Rows changed by the statement.
    virtual std::int64_t execute(std::string_view sql, const std::vector<SqlParam>& params) = 0;
    // Several statements without parameters (schema changes).
    virtual void execute_script(std::string_view sql) = 0;

    virtual void begin(bool write) = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
    // False once the connection is known to be broken.
    virtual bool usable() const = 0;
};

}  // namespace backend
