#include "runtime/services/KeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <thread>

#include "runtime/Log.h"
#include "runtime/services/DataFolder.h"

namespace runtime {

namespace {

// Format of the table; a file written by a later format is refused rather than
// misread.
constexpr int kFormat = 1;

// How long a write waits for another process holding the file's write lock.
constexpr int kBusyTimeoutMs = 5000;

// The value column has no declared type on purpose: a column with REAL affinity
// would store integral floats as integers and lose the sign of -0.0.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value"
    ") WITHOUT ROWID";

// Puts a cached statement back for its next use whatever happens in between.
class Use {
  public:
    explicit Use(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Use() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

// Setting up a file while another process sets it up too can fail at once with
// SQLITE_BUSY: SQLite takes the lock for switching to WAL mode without calling
// its busy handler. Such steps are retried for as long as the busy timeout.
int step_waiting(sqlite3_stmt* stmt) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        const int primary = rc & 0xff;
        if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED) return rc;
        sqlite3_reset(stmt);
        if (std::chrono::steady_clock::now() >= deadline) return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string_view column_text(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (text == nullptr) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

}  // namespace

const char* to_string(KeyValueStore::Type type) {
    switch (type) {
        case KeyValueStore::Type::None:
            return "nothing";
        case KeyValueStore::Type::Int:
            return "an integer";
        case KeyValueStore::Type::Float:
            return "a float";
        case KeyValueStore::Type::String:
            return "a string";
    }
    return "nothing";
}

void KeyValueStore::DbClose::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void KeyValueStore::StmtFinalize::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

KeyValueStore::KeyValueStore(const std::filesystem::path& file) : file_(file) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) {
        fail(db == nullptr ? "cannot open: out of memory" : "cannot open");
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // The first statement reads the header, so a file that is no database fails
    // here with SQLite's "file is not a database".
    {
        Statement mode = prepare("PRAGMA journal_mode=WAL");
        if (step_waiting(mode.get()) != SQLITE_ROW) fail("cannot switch to WAL mode");
        const auto* got = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
        if (got == nullptr || std::string_view(got) != "wal") {
            // Some file systems cannot share the WAL index; the rollback journal
            // with synchronous=FULL is just as durable, only slower.
            Log::warning("Key-value store: " + file_.string() +
                         " cannot use WAL mode; using the rollback journal");
        }
    }
    exec("PRAGMA synchronous=FULL");
    exec(kSchema);

    int format = 0;
    {
        // Finished before anything is written: a read still open here would pin
        // an old snapshot and make the write below fail with SQLITE_BUSY_SNAPSHOT.
        Statement version = prepare("PRAGMA user_version");
        if (step_waiting(version.get()) != SQLITE_ROW) fail("cannot read the format version");
        format = sqlite3_column_int(version.get(), 0);
    }
    if (format > kFormat) {
        throw StoreError("Key-value store " + file_.string() + " has format " +
                         std::to_string(format) + ", newer than this program's " +
                         std::to_string(kFormat));
    }
    if (format < kFormat) exec("PRAGMA user_version=1");

    select_ = prepare("SELECT type, value FROM kv WHERE key = ?1");
    upsert_ = prepare(
        "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value");
    delete_ = prepare("DELETE FROM kv WHERE key = ?1");
    delete_all_ = prepare("DELETE FROM kv");
    keys_ = prepare("SELECT key FROM kv ORDER BY key");
}

KeyValueStore::~KeyValueStore() = default;

std::filesystem::path KeyValueStore::default_file() {
    return data_folder() / "store.db";
}

/* READS */

bool KeyValueStore::has_key(std::string_view key) const {
    return !std::holds_alternative<std::monostate>(lookup(key));
}

KeyValueStore::Type KeyValueStore::type_of(std::string_view key) const {
    return static_cast<Type>(lookup(key).index());
}

int KeyValueStore::get_int(std::string_view key, int def) const {
    const Value& value = lookup(key);
    if (const int* v = std::get_if<int>(&value)) return *v;
    warn_type(key, static_cast<Type>(value.index()), Type::Int);
    return def;
}

float KeyValueStore::get_float(std::string_view key, float def) const {
    const Value& value = lookup(key);
    if (const float* v = std::get_if<float>(&value)) return *v;
    warn_type(key, static_cast<Type>(value.index()), Type::Float);
    return def;
}

std::string KeyValueStore::get_string(std::string_view key, std::string_view def) const {
    const Value& value = lookup(key);
    if (const std::string* v = std::get_if<std::string>(&value)) return *v;
    warn_type(key, static_cast<Type>(value.index()), Type::String);
    return std::string(def);
}

std::vector<std::string> KeyValueStore::keys() const {
    Use use(keys_.get());
    std::vector<std::string> result;
    int rc;
    while ((rc = sqlite3_step(keys_.get())) == SQLITE_ROW) {
        result.emplace_back(column_text(keys_.get(), 0));
    }
    if (rc != SQLITE_DONE) fail("cannot list the keys");
    return result;
}

void KeyValueStore::reload() {
    cache_.clear();
}

const KeyValueStore::Value& KeyValueStore::lookup(std::string_view key) const {
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    // Missing keys are cached too: the game tests absent keys every frame.
    return cache_.emplace(std::string(key), load(key)).first->second;
}

KeyValueStore::Value KeyValueStore::load(std::string_view key) const {
    sqlite3_stmt* stmt = select_.get();
    Use use(stmt);
    bind_text(stmt, 1, key);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) fail("cannot read key \"" + std::string(key) + "\"");

    const int type = sqlite3_column_int(stmt, 0);
    const int storage = sqlite3_column_type(stmt, 1);
    if (type == static_cast<int>(Type::Int) && storage == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            return static_cast<int>(v);
        }
    } else if (type == static_cast<int>(Type::Float) && storage == SQLITE_FLOAT) {
        return static_cast<float>(sqlite3_column_double(stmt, 1));
    } else if (type == static_cast<int>(Type::Float) && storage == SQLITE_NULL) {
        // SQLite keeps NaN as NULL.
        return std::numeric_limits<float>::quiet_NaN();
    } else if (type == static_cast<int>(Type::String) && storage == SQLITE_TEXT) {
        return std::string(column_text(stmt, 1));
    }
    Log::warning("Key-value store: key \"" + std::string(key) +
                 "\" holds an unreadable value; treated as missing");
    return {};
}

void KeyValueStore::warn_type(std::string_view key, Type stored, Type wanted) const {
    if (stored == Type::None || warned_.contains(key)) return;
    warned_.emplace(key);
    Log::warning("Key-value store: key \"" + std::string(key) + "\" holds " + to_string(stored) +
                 ", read as " + to_string(wanted) + "; using the default");
}

/* WRITES */

void KeyValueStore::set_int(std::string_view key, int value) {
    write(key, value);
}
void KeyValueStore::set_float(std::string_view key, float value) {
    write(key, value);
}
void KeyValueStore::set_string(std::string_view key, std::string_view value) {
    write(key, std::string(value));
}

void KeyValueStore::write(std::string_view key, Value value) {
    sqlite3_stmt* stmt = upsert_.get();
    {
        Use use(stmt);
        bind_text(stmt, 1, key);
        sqlite3_bind_int(stmt, 2, static_cast<int>(value.index()));
        if (const int* v = std::get_if<int>(&value)) {
            sqlite3_bind_int(stmt, 3, *v);
        } else if (const float* f = std::get_if<float>(&value)) {
            // A float widens to double exactly, so it reads back bit for bit.
            sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            bind_text(stmt, 3, s);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE)
            fail("cannot write key \"" + std::string(key) + "\"");
    }
    // Only a committed value reaches the cache.
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second = std::move(value);
    } else {
        cache_.emplace(std::string(key), std::move(value));
    }
}

void KeyValueStore::delete_key(std::string_view key) {
    sqlite3_stmt* stmt = delete_.get();
    {
        Use use(stmt);
        bind_text(stmt, 1, key);
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            fail("cannot delete key \"" + std::string(key) + "\"");
        }
    }
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second = std::monostate{};
    } else {
        cache_.emplace(std::string(key), std::monostate{});
    }
}

void KeyValueStore::delete_all() {
    {
        Use use(delete_all_.get());
        if (sqlite3_step(delete_all_.get()) != SQLITE_DONE) fail("cannot delete all keys");
    }
    cache_.clear();
}

/* SQLITE */

void KeyValueStore::bind_text(sqlite3_stmt* stmt, int index, std::string_view text) const {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw StoreError("Key-value store " + file_.string() + ": a key or value of " +
                         std::to_string(text.size()) + " bytes is too long");
    }
    // A null pointer would bind SQL NULL; an empty view is the empty string.
    const char* data = text.data() != nullptr ? text.data() : "";
    // The statement is reset before `text` goes out of scope, so SQLite need not copy it.
    if (sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_STATIC) !=
        SQLITE_OK) {
        fail("cannot bind a parameter");
    }
}

KeyValueStore::Statement KeyValueStore::prepare(const char* sql) const {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK) {
        fail("cannot prepare a statement");
    }
    return Statement(stmt);
}

void KeyValueStore::exec(const char* sql) const {
    Statement stmt = prepare(sql);
    const int rc = step_waiting(stmt.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail("cannot set up the store");
}

void KeyValueStore::fail(std::string_view what) const {
    const char* why = db_ ? sqlite3_errmsg(db_.get()) : "out of memory";
    throw StoreError("Key-value store " + file_.string() + ": " + std::string(what) + ": " + why);
}

}  // namespace runtime
