#include "backend/Database.h"

#include <fmt/format.h>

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

std::unique_ptr<Database> Database::open(const std::string& url, const Settings& given) {
    Settings settings = given;
    if (settings.pool_size == 0) settings.pool_size = 1;
    std::unique_ptr<Database> db;
    if (url.rfind("sqlite:", 0) == 0) {
        std::string path = url.substr(7);
        if (path.empty()) throw StorageError(StorageError::Kind::Other, "sqlite: needs a path");
        // Every connection to ":memory:" would be its own database.
        bool memory = path == ":memory:";
        auto busy = settings.statement_timeout;
        db.reset(new Database(
            SqlConnection::Dialect::Sqlite, url,
            [path, busy] { return std::make_unique<SqliteConnection>(path, busy); }, settings, true,
            memory));
    } else if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        PostgresConnection::Timeouts timeouts{settings.connect_timeout, settings.statement_timeout};
        db.reset(new Database(
            SqlConnection::Dialect::Postgres, redact(url),
            [url, timeouts] { return std::make_unique<PostgresConnection>(url, timeouts); },
            settings, false, false));
    } else {
        throw StorageError(
            StorageError::Kind::Other,
            "unknown database URL (use sqlite:PATH or postgresql://…): " + redact(url));
    }
    // Fail at start-up, not on the first request.
    db->read_statement("SELECT 1", {});
    return db;
}

Database::Database(SqlConnection::Dialect dialect, std::string description, Factory factory,
                   const Settings& settings, bool single_writer, bool writer_only)
    : dialect_(dialect),
      description_(std::move(description)),
      factory_(std::move(factory)),
      settings_(settings),
      single_writer_(single_writer),
      writer_only_(writer_only) {}

Database::~Database() = default;

std::unique_ptr<SqlConnection> Database::acquire() {
    std::unique_lock lock(mutex_);
    if (!available_.wait_for(lock, settings_.pool_wait,
                             [&] { return !idle_.empty() || open_count_ < settings_.pool_size; }))
        throw StorageError(StorageError::Kind::Timeout,
                           fmt::format("no database connection came free within {} ms",
                                       settings_.pool_wait.count()));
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

class Database::Lease {
  public:
    explicit Lease(Database& db) : db_(db), conn_(db.acquire()) {}
    Lease(Lease&& other) noexcept : db_(other.db_), conn_(std::move(other.conn_)) {}
    ~Lease() {
        if (conn_) db_.release(std::move(conn_));
    }
    SqlConnection& operator*() { return *conn_; }

  private:
    Database& db_;
    std::unique_ptr<SqlConnection> conn_;
};

Database::Lease Database::lease() {
    return Lease(*this);
}

struct Database::WriteItem {
    const std::function<void(SqlConnection&)>* work = nullptr;
    std::exception_ptr error;
    bool taken = false;
    bool done = false;
};

void Database::write_through_writer(const std::function<void(SqlConnection&)>& work) {
    WriteItem item;
    item.work = &work;
    std::unique_lock lock(batch_mutex_);
    waiting_.push_back(&item);
    const auto deadline = std::chrono::steady_clock::now() + settings_.pool_wait;
    while (!item.done) {
        if (!writing_) {
            // Take the writer and run everything waiting, this item included.
            writing_ = true;
            std::vector<WriteItem*> batch = std::move(waiting_);
            waiting_.clear();
            for (WriteItem* w : batch) w->taken = true;
            lock.unlock();
            run_batch(batch);
            lock.lock();
            for (WriteItem* w : batch) w->done = true;
            writing_ = false;
            batch_done_.notify_all();  // the finished, and the next to take the writer
            continue;
        }
        if (item.taken) {
            batch_done_.wait(lock);
        } else if (batch_done_.wait_until(lock, deadline) == std::cv_status::timeout &&
                   !item.taken) {
            std::erase(waiting_, &item);
            throw StorageError(StorageError::Kind::Timeout,
                               fmt::format("the database's writer stayed busy for {} ms",
                                           settings_.pool_wait.count()));
        }
    }
    if (item.error) std::rethrow_exception(item.error);
}

void Database::run_batch(const std::vector<WriteItem*>& batch) {
    auto fail_all = [&](bool keep_own_errors) {
        for (WriteItem* w : batch)
            if (!keep_own_errors || !w->error) w->error = std::current_exception();
    };
    try {
        if (!writer_ || !writer_->usable()) writer_ = factory_();
    } catch (...) {
        fail_all(false);
        return;
    }
    SqlConnection& conn = *writer_;
    try {
        conn.begin(true);
    } catch (...) {
        fail_all(false);
        return;
    }
    for (WriteItem* w : batch) {
        bool alone = batch.size() == 1;
        try {
            if (!alone) conn.execute("SAVEPOINT write_item", {});
            (*w->work)(conn);
            if (!alone) conn.execute("RELEASE write_item", {});
        } catch (...) {
            w->error = std::current_exception();
            if (alone) {
                conn.rollback();
                return;
            }
            try {
                conn.execute("ROLLBACK TO write_item", {});
                conn.execute("RELEASE write_item", {});
            } catch (...) {
                conn.rollback();
                fail_all(false);
                return;
            }
        }
    }
    try {
        conn.commit();
    } catch (...) {
        conn.rollback();
        fail_all(true);
    }
}

SqlRows Database::read_statement(std::string_view sql, const std::vector<SqlParam>& params) {
    if (writer_only_) {
        SqlRows rows;
        write_through_writer([&](SqlConnection& conn) { rows = conn.query(sql, params); });
        return rows;
    }
    for (int attempt = 1;; ++attempt) {
        Lease l = lease();
        try {
            return (*l).query(sql, params);
        } catch (const StorageError& e) {
            // A pooled connection that died while idle: try a fresh one.
            bool retry = e.kind() == StorageError::Kind::Transient ||
                         (e.kind() == StorageError::Kind::Unavailable && !(*l).usable());
            if (!retry || attempt >= kAttempts) throw;
        }
    }
}

void Database::run(bool write, const std::function<void(SqlConnection&)>& work) {
    if (writer_only_ || (write && single_writer_)) {
        write_through_writer(work);
        return;
    }
    for (int attempt = 1;; ++attempt) {
        if (attempt > 1) std::this_thread::sleep_for(std::chrono::milliseconds(5 * (attempt - 1)));
        Lease l = lease();
        SqlConnection& conn = *l;
        bool committing = false;
        try {
            conn.begin(write);
            work(conn);
            committing = true;
            conn.commit();
            return;
        } catch (const StorageError& e) {
            conn.rollback();
            // A connection lost before COMMIT leaves nothing behind (the
            // server undoes an unfinished transaction), nor does a conflict:
            // safe to run again on a fresh one. A lost COMMIT may have
            // happened, so it is reported, not repeated.
            bool retry = e.kind() == StorageError::Kind::Transient ||
                         (!committing && e.kind() == StorageError::Kind::Unavailable);
            if (!retry || attempt >= kAttempts) throw;
        } catch (...) {
            conn.rollback();
            throw;
        }
    }
}

}  // namespace backend
