#include "backend/Database.h"

#include <chrono>
#include <regex>
#include <thread>

#include "backend/PostgresConnection.h"
#include "backend/SqliteConnection.h"
#include "backend/StorageError.h"

namespace backend {

namespace {
constexpr int kAttempts = 5;
}

std::string Database::redact(const std::string& url) {
    // postgresql://user:secret@host/db -> postgresql://user:***@host/db, and a
    // password=… key in either form.
    static const std::regex userinfo(R"(^([a-z]+://[^:/@]*):[^@]*@)");
    static const std::regex keyvalue(R"(password=[^&\s]*)");
    std::string out = std::regex_replace(url, userinfo, "$1:***@");
    return std::regex_replace(out, keyvalue, "password=***");
}

std::unique_ptr<Database> Database::open(const std::string& url, std::size_t pool_size) {
    if (pool_size == 0) pool_size = 1;
    std::unique_ptr<Database> db;
    if (url.rfind("sqlite:", 0) == 0) {
        std::string path = url.substr(7);
        if (path.empty()) throw StorageError(StorageError::Kind::Other, "sqlite: needs a path");
        // Every connection to ":memory:" would be its own database.
        if (path == ":memory:") pool_size = 1;
        db.reset(new Database(
            SqlConnection::Dialect::Sqlite, url,
            [path] { return std::make_unique<SqliteConnection>(path); }, pool_size));
    } else if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        db.reset(new Database(
            SqlConnection::Dialect::Postgres, redact(url),
            [url] { return std::make_unique<PostgresConnection>(url); }, pool_size));
    } else {
        throw StorageError(
            StorageError::Kind::Other,
            "unknown database URL (use sqlite:PATH or postgresql://…): " + redact(url));
    }
    // Fail at start-up, not on the first request.
    db->release(db->acquire());
    return db;
}

Database::Database(SqlConnection::Dialect dialect, std::string description, Factory factory,
                   std::size_t pool_size)
    : dialect_(dialect),
      description_(std::move(description)),
      factory_(std::move(factory)),
      pool_size_(pool_size) {}

Database::~Database() = default;

std::unique_ptr<SqlConnection> Database::acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !idle_.empty() || open_count_ < pool_size_; });
    if (!idle_.empty()) {
        auto conn = std::move(idle_.back());
        idle_.pop_back();
        return conn;
    }
    ++open_count_;
    lock.unlock();
    try {
        return factory_();
    } catch (...) {
        lock.lock();
        --open_count_;
        available_.notify_one();
        throw;
    }
}

void Database::release(std::unique_ptr<SqlConnection> conn) {
    std::lock_guard lock(mutex_);
    if (conn && conn->usable()) {
        idle_.push_back(std::move(conn));
    } else {
        --open_count_;  // broken: the next acquire opens a fresh one
    }
    available_.notify_one();
}

void Database::run(bool write, const std::function<void(SqlConnection&)>& work) {
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<SqlConnection> conn = acquire();
        bool begun = false;
        try {
            conn->begin(write);
            begun = true;
            work(*conn);
            conn->commit();
            release(std::move(conn));
            return;
        } catch (const StorageError& e) {
            conn->rollback();
            release(std::move(conn));
            // A pooled connection that died while idle fails at BEGIN, before
            // anything happened: safe to try on a fresh one. A conflict means
            // the database undid the whole transaction.
            bool retry = e.kind() == StorageError::Kind::Transient ||
                         (!begun && e.kind() == StorageError::Kind::Unavailable);
            if (!retry || attempt >= kAttempts) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
        } catch (...) {
            conn->rollback();
            release(std::move(conn));
            throw;
        }
    }
}

}  // namespace backend
