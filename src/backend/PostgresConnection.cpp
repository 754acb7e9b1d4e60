/*
 * Runs SQL over one libpq connection in nonblocking mode, so that an exchange can be given up at a
 * deadline. query and execute go through run, which prepares a text at first use; commit, rollback
 * and the session settings go through execute_script. Both send, then leave the waiting to await,
 * which hands back one result for the caller to free. begin only stores its text, which the next
 * statement or script takes along.
 */
#include "backend/PostgresConnection.h"

#include <fmt/format.h>
#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "backend/StorageError.h"

namespace backend {

namespace {

struct ResultGuard {
    PGresult* result;
    ~ResultGuard() { PQclear(result); }
};

}  // namespace

PostgresConnection::PostgresConnection(const std::string& conninfo, Timeouts timeouts)
    : timeouts_(timeouts) {
    // connect_timeout bounds the whole start-up exchange; one the URI names
    // itself comes later and wins.
    std::string connect = std::to_string(std::max<long long>(2, timeouts.connect.count()));
    const char* keys[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {connect.c_str(), conninfo.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, /*expand_dbname=*/1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // libpq's message names host and reason, not the password.
        std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
        // The destructor does not run for a constructor that throws, so the failed connection is
        // freed here; PQfinish accepts null.
        PQfinish(conn_);
        conn_ = nullptr;
        throw StorageError(StorageError::Kind::Unavailable, "cannot connect to PostgreSQL: " + msg);
    }
    // From here on a send may return with bytes still unsent; await flushes them under its
    // deadline.
    PQsetnonblocking(conn_, 1);
    execute_script(fmt::format("SET client_min_messages = warning; SET statement_timeout = {}",
                               timeouts_.statement.count()));
}

PostgresConnection::~PostgresConnection() {
    if (conn_) PQfinish(conn_);
}

// Ends the session and forgets what belonged to it: the prepared names and an unsent BEGIN. Later
// statements then fail as Unavailable, as nothing here reconnects.
void PostgresConnection::drop() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    prepared_.clear();
    pending_begin_.clear();
}

void PostgresConnection::wait_socket(std::chrono::steady_clock::time_point deadline, short events,
                                     const char* what) {
    // Recomputed at each wait, so several waits in one exchange share one deadline instead of each
    // getting a full one.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    pollfd p{PQsocket(conn_), events, 0};
    // A negative timeout would make poll wait for ever, so a deadline already reached counts as a
    // timeout without polling.
    int rc = left > 0 ? ::poll(&p, 1, static_cast<int>(left)) : 0;
    if (rc == 0) {
        // A late answer could be read as the next statement's, so the connection cannot be kept.
        // The message includes the extra second: a limit of 5000 ms reads as 6000.
        drop();
        throw StorageError(StorageError::Kind::Timeout,
                           fmt::format("PostgreSQL {} failed: no answer within {} ms", what,
                                       timeouts_.statement.count() + 1000));
    }
}

namespace {

bool failed(PGresult* r) {
    ExecStatusType status = PQresultStatus(r);
    return status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK;
}

}  // namespace

PGresult* PostgresConnection::await(const char* what) {
    // The server's own statement_timeout answers first; this is for a server
    // that answers nothing.
    auto deadline =
        std::chrono::steady_clock::now() + timeouts_.statement + std::chrono::seconds(1);
    std::vector<PGresult*> results;
    auto clear = [&] {
        for (PGresult* r : results) PQclear(r);
        results.clear();
    };
    try {
        for (;;) {
            int flushed = PQflush(conn_);
            if (flushed == 0) break;
            if (flushed < 0) fail(what, nullptr);
            // Reading while writing matters: a server blocked on its own output may stop taking
            // input until this side reads.
            wait_socket(deadline, POLLOUT | POLLIN, what);
            if (!PQconsumeInput(conn_)) fail(what, nullptr);
        }
        bool pipeline = PQpipelineStatus(conn_) != PQ_PIPELINE_OFF;
        for (;;) {
            while (PQisBusy(conn_)) {
                wait_socket(deadline, POLLIN, what);
                if (!PQconsumeInput(conn_)) fail(what, nullptr);
            }
            // Outside a pipeline null ends the exchange, and libpq refuses a new command until it
            // has been seen.
            PGresult* r = PQgetResult(conn_);
            if (!r) {
                if (pipeline) continue;  // between the pipeline's statements
                break;
            }
            if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            results.push_back(r);
        }
    } catch (...) {
        // Results are independent of the connection, so they are still freed here after
        // wait_socket has dropped it.
        clear();
        throw;
    }
    // The first error tells what went wrong (a statement after it only
    // reports that the pipeline was aborted); otherwise the last result.
    PGresult* chosen = nullptr;
    // With BEGIN and an INSERT in one pipeline, a failing INSERT gives an OK and then an error,
    // and the error is chosen; if both succeed, the INSERT's result is the last.
    for (PGresult* r : results) {
        if (failed(r) && PQresultStatus(r) != PGRES_PIPELINE_ABORTED) {
            chosen = r;
            break;
        }
    }
    if (!chosen && !results.empty()) chosen = results.back();
    // Ownership of the chosen result passes to the caller, or to fail, which frees it.
    for (PGresult* r : results)
        if (r != chosen) PQclear(r);
    if (!chosen) fail(what, nullptr);
    if (failed(chosen)) fail(what, chosen);
    return chosen;
}

PGresult* PostgresConnection::await_pipeline(const char* what) {
    PGresult* r = nullptr;
    try {
        r = await(what);
    } catch (...) {
        // A timeout has already closed the connection and set conn_ to null. Otherwise the mode is
        // left on failure too, since await decides by it how to read the next exchange.
        if (conn_) PQexitPipelineMode(conn_);
        throw;
    }
    PQexitPipelineMode(conn_);
    return r;
}

bool PostgresConnection::usable() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

// Takes ownership of result and does not return. A null result means that the error lies with the
// connection or the send, and the text then comes from libpq.
void PostgresConnection::fail(const char* what, PGresult* result) {
    StorageError::Kind kind = StorageError::Kind::Other;
    std::string message;
    if (result) {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        std::string sqlstate = state ? state : "";
        // 40001 is a serialisation failure and 40P01 a deadlock: both may pass if the transaction
        // is run again. The test for 08 matches the class by prefix, so 08006 counts as
        // Unavailable.
        if (sqlstate == "23505")
            kind = StorageError::Kind::UniqueViolation;
        else if (sqlstate == "40001" || sqlstate == "40P01")
            kind = StorageError::Kind::Transient;
        else if (sqlstate.rfind("08", 0) == 0 || sqlstate == "57P01")
            kind = StorageError::Kind::Unavailable;
        // The primary message only: DETAIL lines may quote the row's values.
        const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        // primary points into result, so the text is built before PQclear.
        message = fmt::format("{} ({})", primary ? primary : "error", sqlstate);
        PQclear(result);
    } else {
        message = conn_ ? PQerrorMessage(conn_) : "the connection is closed";
        while (!message.empty() && message.back() == '\n') message.pop_back();
    }
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) kind = StorageError::Kind::Unavailable;
    throw StorageError(kind, fmt::format("PostgreSQL {} failed: {}", what, message));
}

PGresult* PostgresConnection::run(std::string_view sql, const std::vector<SqlParam>& params) {
    if (!conn_) fail("statement", nullptr);
    auto it = prepared_.find(sql);
    if (it == prepared_.end() && !pending_begin_.empty()) {
        // A statement not prepared yet needs its own exchange: BEGIN first.
        std::string begin = std::move(pending_begin_);
        // Cleared before the call, or execute_script would put the same BEGIN in front again.
        pending_begin_.clear();
        execute_script(begin);
    }
    if (it == prepared_.end()) {
        // Entries are removed only all together in drop, so size plus one is a free name: s1, s2
        // and so on.
        std::string name = fmt::format("s{}", prepared_.size() + 1);
        std::string text(sql);
        if (!conn_ || !PQsendPrepare(conn_, name.c_str(), text.c_str(), 0, nullptr))
            fail("prepare", nullptr);
        PQclear(await("prepare"));
        it = prepared_.emplace(std::move(text), std::move(name)).first;
    }
    // Sized once, because values keeps pointers into these strings and growth could move them. A
    // parameter that holds neither a number nor a string stays null, which is SQL NULL.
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
    if (!pending_begin_.empty()) {
        std::string begin = std::move(pending_begin_);
        pending_begin_.clear();
        if (!PQenterPipelineMode(conn_) ||
            !PQsendQueryParams(conn_, begin.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) ||
            !PQsendQueryPrepared(conn_, it->second.c_str(), static_cast<int>(params.size()),
                                 values.data(), nullptr, nullptr, 0) ||
            !PQpipelineSync(conn_)) {
            PQexitPipelineMode(conn_);
            fail("statement", nullptr);
        }
        return await_pipeline("statement");
    }
    if (!PQsendQueryPrepared(conn_, it->second.c_str(), static_cast<int>(params.size()),
                             values.data(), nullptr, nullptr, 0))
        fail("statement", nullptr);
    return await("statement");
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
    // The count is text: "3" gives 3, and a command without a count gives an empty string and so
    // 0.
    const char* affected = PQcmdTuples(guard.result);
    return (affected && *affected) ? std::strtoll(affected, nullptr, 10) : 0;
}

void PostgresConnection::execute_script(std::string_view sql) {
    std::string text(sql);
    if (!pending_begin_.empty()) {
        // A transaction with no statements thus sends "BEGIN; COMMIT" in one exchange.
        text = pending_begin_ + "; " + text;
        pending_begin_.clear();
    }
    if (!conn_ || !PQsendQuery(conn_, text.c_str())) fail("script", nullptr);
    PQclear(await("script"));
}

void PostgresConnection::begin(bool write) {
    // Reads see one snapshot (items and balances agree); a read-only snapshot
    // never fails with a serialisation conflict.
    pending_begin_ = write ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
}

void PostgresConnection::commit() {
    execute_script("COMMIT");
}

void PostgresConnection::rollback() noexcept {
    pending_begin_.clear();
    // A BEGIN that was never sent leaves the server idle, so there is nothing to undo.
    if (!conn_ || PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
    try {
        execute_script("ROLLBACK");
    } catch (const StorageError&) {
        drop();  // no way to know its state: the pool opens a fresh one
    }
}

}  // namespace backend
