// The key-value store's values as the game reads them back: rows of the
// store's file with any type tag and any SQLite value (an old, edited or
// damaged data folder, or another process's writes seen after reload()).
// A typed read gives the value, or the caller's default with a warning; it
// never throws for a value and always agrees with type_of().
//
// Each input is a list of rows, drawn with FuzzedDataProvider: a key (up to 40
// bytes), the type tag (any 64-bit integer), the kind of SQLite value (integer,
// real, text, blob or null) and the value.

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "runtime/services/KeyValueStore.h"

namespace {

using runtime::KeyValueStore;

constexpr int kMaxRows = 8;

void check(bool ok, const char* what) {
    if (!ok) fuzz::broken_promise("the key-value store", what);
}

class RawFile {
  public:
    explicit RawFile(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) fuzz::broken_promise("setup", "open");
        sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    }
    ~RawFile() { sqlite3_close(db_); }
    sqlite3* db() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
};

void write_rows(sqlite3* db, FuzzedDataProvider& in, std::vector<std::string>& keys) {
    sqlite3_exec(db, "BEGIN; DELETE FROM kv", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1,
                       &insert, nullptr);
    for (int row = 0; row < kMaxRows && in.remaining_bytes() > 0; ++row) {
        const std::string key = in.ConsumeRandomLengthString(40);
        const auto type = in.ConsumeIntegral<std::int64_t>();
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, type);
        switch (in.ConsumeIntegralInRange(0, 4)) {
            case 0:
                sqlite3_bind_int64(insert, 3, in.ConsumeIntegral<std::int64_t>());
                break;
            case 1:
                sqlite3_bind_double(insert, 3, in.ConsumeFloatingPoint<double>());
                break;
            case 2: {
                const std::string text = in.ConsumeRandomLengthString(64);
                sqlite3_bind_text(insert, 3, text.data(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
                break;
            }
            case 3: {
                const std::string blob = in.ConsumeRandomLengthString(64);
                sqlite3_bind_blob(insert, 3, blob.data(), static_cast<int>(blob.size()),
                                  SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_bind_null(insert, 3);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
        keys.push_back(key);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder folder;
    static KeyValueStore store(folder.root() / "store.db");  // makes the file and its table
    static const RawFile raw(folder.root() / "store.db");

    FuzzedDataProvider in(data, size);
    std::vector<std::string> keys;
    write_rows(raw.db(), in, keys);
    try {
        store.reload();
        check(store.keys().size() <= keys.size(), "more keys than rows");
        for (const std::string& key : keys) {
            const KeyValueStore::Type type = store.type_of(key);
            check(store.has_key(key) == (type != KeyValueStore::Type::None), "has_key");
            const int i = store.get_int(key, -7);
            const float f = store.get_float(key, -7.5f);
            const std::string s = store.get_string(key, "default");
            if (type != KeyValueStore::Type::Int) check(i == -7, "an int read of another type");
            if (type != KeyValueStore::Type::Float)
                check(f == -7.5f, "a float read of another type");
            if (type != KeyValueStore::Type::String)
                check(s == "default", "a string read of another type");
        }
    } catch (const std::exception& e) {
        fuzz::broken_promise("the key-value store", e.what());
    }
    return 0;
}
