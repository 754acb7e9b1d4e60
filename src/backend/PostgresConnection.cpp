#include "backend/PostgresConnection.h"

#include <fmt/format.h>
#include <libpq-fe.h>

#include <cstdlib>

#include "backend/StorageError.h"

namespace backend {

namespace {

struct ResultGuard {
    PGresult* result;
    ~ResultGuard() { PQclear(result); }
};

}  // namespace

PostgresConnection::PostgresConnection(const std::string& conninfo) {
    conn_ = PQconnectdb(conninfo.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // libpq's message names host and reason, not the password.
        std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        PQfinish(conn_);
        conn_ = nullptr;
        throw StorageError(StorageError::Kind::Unavailable, "cannot connect to PostgreSQL: " + msg);
    }
    execute_script("SET client_min_messages = warning");
}

PostgresConnection::~PostgresConnection() {
    if (conn_) PQfinish(conn_);
}

bool PostgresConnection::usable() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

void PostgresConnection::fail(const char* what, PGresult* result) {
    StorageError::Kind kind = StorageError::Kind::Other;
    std::string message;
    if (result) {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        std::string sqlstate = state ? state : "";
        if (sqlstate == "23505")
            kind = StorageError::Kind::UniqueViolation;
        else if (sqlstate == "40001" || sqlstate == "40P01")
            kind = StorageError::Kind::Transient;
        else if (sqlstate.rfind("08", 0) == 0 || sqlstate == "57P01")
            kind = StorageError::Kind::Unavailable;
        // The primary message only: DETAIL lines may quote the row's values.
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        message = fmt::format("{} ({})", primary ? primary : "error", sqlstate);
        PQclear(result);
    } else {
        message = PQerrorMessage(conn_);
        while (!message.empty() && message.back() == '\n') message.pop_back();
    }
    if (PQstatus(conn_) != CONNECTION_OK) kind = StorageError::Kind::Unavailable;
    throw StorageError(kind, fmt::format("PostgreSQL {} failed: {}", what, message));
}

PGresult* PostgresConnection::run(std::string_view sql, const std::vector<SqlParam>& params) {
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
        std::string name = fmt::format("s{}", prepared_.size() + 1);
        std::string text(sql);
        PGresult* prep = PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr);
        if (!prep || PQresultStatus(prep) != PGRES_COMMAND_OK) fail("prepare", prep);
        PQclear(prep);
        it = prepared_.emplace(std::move(text), std::move(name)).first;
    }
    std::vector<std::string> storage(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (auto* n = std::get_if<std::int64_t>(&params[i])) {
            storage[i] = std::to_string(*n);
            values[i] = storage[i].c_str();
        } else if (auto* s = std::get_if<std::string>(&params[i])) {
            values[i] = s->c_str();
        }
    }
    PGresult* result = PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(params.size()),
                                      values.data(), nullptr, nullptr, 0);
    if (!result) fail("statement", nullptr);
    ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) fail("statement", result);
    return result;
}

SqlRows PostgresConnection::query(std::string_view sql, const std::vector<SqlParam>& params) {
    ResultGuard guard{run(sql, params)};
    SqlRows rows;
    int n = PQntuples(guard.result);
    int columns = PQnfields(guard.result);
    rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        SqlRow row;
        row.cells.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(guard.result, r, c)) {
                row.cells.emplace_back(std::nullopt);
            } else {
                row.cells.emplace_back(
                    std::string(PQgetvalue(guard.result, r, c), PQgetlength(guard.result, r, c)));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::int64_t PostgresConnection::execute(std::string_view sql,
                                         const std::vector<SqlParam>& params) {
    ResultGuard guard{run(sql, params)};
    const char* affected = PQcmdTuples(guard.result);
    return (affected && *affected) ? std::strtoll(affected, nullptr, 10) : 0;
}

void PostgresConnection::execute_script(std::string_view sql) {
    std::string text(sql);
    PGresult* result = PQexec(conn_, text.c_str());
    if (!result) fail("script", nullptr);
    ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail("script", result);
    PQclear(result);
}

void PostgresConnection::begin(bool write) {
    // Reads see one snapshot (items and balances agree); a read-only snapshot
    // never fails with a serialisation conflict.
    execute_script(write ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

void PostgresConnection::commit() {
    execute_script("COMMIT");
}

void PostgresConnection::rollback() noexcept {
    if (!conn_ || PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
    PGresult* result = PQexec(conn_, "ROLLBACK");
    PQclear(result);
}

}  // namespace backend
