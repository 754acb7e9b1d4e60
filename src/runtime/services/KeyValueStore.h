#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace runtime {

// Raised when the store's file cannot be opened, read or written; the message
// names the file and carries SQLite's own explanation.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The device's key-value store: every local setting and choice, one SQLite file
// in WAL mode. Values keep the type they were written with; a read with another
// type gives the caller's default and a warning (once per key, never the value).
//
// Durability: every set/delete is its own transaction and returns only after
// SQLite has committed it with synchronous=FULL, i.e. the WAL is fsync'ed. A
// killed process or a power loss after the call returns loses nothing.
// (synchronous=NORMAL would survive a killed process but not a power loss in WAL
// mode; the write rate of settings does not need that trade.)
//
// Reads are served from an in-memory cache filled on first read of each key and
// kept current by this object's own writes, since the game reads some keys every
// frame. Several processes may open the same file without harm (SQLite locks it
// and waits up to a few seconds for a busy writer), but writes by another
// process become visible here only after reload().
//
// Main-thread use only: the object is not safe to share between threads.
class KeyValueStore {
  public:
    enum class Type { None, Int, Float, String };

    explicit KeyValueStore(const std::filesystem::path& file);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // data_folder() / "store.db".
    static std::filesystem::path default_file();

    bool has_key(std::string_view key) const;
    int get_int(std::string_view key, int def = 0) const;
    float get_float(std::string_view key, float def = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view def = "") const;

    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);
    void delete_key(std::string_view key);
    void delete_all();

    Type type_of(std::string_view key) const;
    // Every stored key, in byte order.
    std::vector<std::string> keys() const;

    // Forgets the read cache so the next reads see what other processes wrote.
    void reload();

    const std::filesystem::path& file() const { return file_; }

  private:
    using Value = std::variant<std::monostate, int, float, std::string>;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    struct DbClose {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

    const Value& lookup(std::string_view key) const;
    Value load(std::string_view key) const;
    void write(std::string_view key, Value value);
    void warn_type(std::string_view key, Type stored, Type wanted) const;
    void bind_text(sqlite3_stmt* stmt, int index, std::string_view text) const;
    Statement prepare(const char* sql) const;
    void exec(const char* sql) const;
    [[noreturn]] void fail(std::string_view what) const;

    std::filesystem::path file_;
    std::unique_ptr<sqlite3, DbClose> db_;  // declared first: closed after the statements
    Statement select_;
    Statement upsert_;
    Statement delete_;
    Statement delete_all_;
    Statement keys_;
    mutable std::unordered_map<std::string, Value, Hash, std::equal_to<>> cache_;
    mutable std::unordered_set<std::string, Hash, std::equal_to<>> warned_;
};

const char* to_string(KeyValueStore::Type type);

}  // namespace runtime
