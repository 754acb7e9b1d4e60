/*
 * Checks KeyValueStore on real SQLite files: typed values, defaults, deletion, and errors for
 * files it cannot use. Persistence is tested by closing a store and opening the same path again.
 * Two tests fork child processes, one to kill a writer in mid-use and one to let two writers
 * compete; the parent has no store open on the file while it forks, because an SQLite connection
 * must not be carried across a fork.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/Log.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/TempFolder.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;
using Type = KeyValueStore::Type;

// Gives each test its own path; the file exists once a store is opened there.
class KeyValueStoreTest : public ::testing::Test {
  protected:
    TempFolder temp;
    fs::path file = temp.path() / "store.db";
};

TEST_F(KeyValueStoreTest, TypedValuesRoundTripAndSurviveReopen) {
    using Value = std::variant<int, float, std::string>;
    // Includes the edges of int, an embedded NUL, text outside ASCII, SQL in a key and an empty
    // key. The SQL text breaks the test if keys are pasted into statements unquoted.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"Selectedaircraft", 3},
        {"lowest", std::numeric_limits<int>::min()},
        {"highest", std::numeric_limits<int>::max()},
        {"MusicVolume", 0.35f},
        {"playername", std::string("Ace")},
        {"empty", std::string()},
        {"with nul", std::string("a\0b", 3)},
        {"langage", std::string("中文")},
        {"'); DROP TABLE kv; --", std::string("x'y\"z")},
        {"", 7},
    };
    // Used on the store that wrote the values and on a newly opened one. The defaults passed here
    // differ from the stored values, so a read that falls back to its default is noticed.
    const auto check = [&](const KeyValueStore& store) {
        for (const auto& [key, value] : cases) {
            SCOPED_TRACE(key);
            EXPECT_TRUE(store.has_key(key));
            if (const int* i = std::get_if<int>(&value)) {
                EXPECT_EQ(store.type_of(key), Type::Int);
                EXPECT_EQ(store.get_int(key, -1), *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                EXPECT_EQ(store.type_of(key), Type::Float);
                EXPECT_EQ(store.get_float(key, -1.0f), *f);
            } else {
                EXPECT_EQ(store.type_of(key), Type::String);
                EXPECT_EQ(store.get_string(key, "default"), std::get<std::string>(value));
            }
        }
        // The count shows that no key was merged with another or cut at an odd character.
        EXPECT_EQ(store.keys().size(), cases.size());
    };

    {
        KeyValueStore store(file);
        for (const auto& [key, value] : cases) {
            // The variant holds one alternative, so exactly one of these three lines writes.
            if (const int* i = std::get_if<int>(&value)) store.set_int(key, *i);
            if (const float* f = std::get_if<float>(&value)) store.set_float(key, *f);
            if (const auto* s = std::get_if<std::string>(&value)) store.set_string(key, *s);
        }
        check(store);
    }
    check(KeyValueStore(file));
}

TEST_F(KeyValueStoreTest, MissingKeysGiveDefaultsAndDifferFromEmptyStrings) {
    KeyValueStore store(file);
    EXPECT_FALSE(store.has_key("firstplay"));
    EXPECT_EQ(store.type_of("firstplay"), Type::None);
    EXPECT_EQ(store.get_int("firstplay"), 0);
    EXPECT_EQ(store.get_int("firstplay", 5), 5);
    EXPECT_EQ(store.get_float("MusicVolume"), 0.0f);
    EXPECT_EQ(store.get_float("MusicVolume", 1.0f), 1.0f);
    EXPECT_EQ(store.get_string("langage"), "");
    EXPECT_EQ(store.get_string("playername", "No Name"), "No Name");

    // An empty string is a stored value, so the default no longer applies.
    store.set_string("playername", "");
    EXPECT_TRUE(store.has_key("playername"));
    EXPECT_EQ(store.get_string("playername", "No Name"), "");
}

// Three reads ask for the wrong type, two of them on the same key, so two warnings are expected.
// The stored numbers are unusual enough to be searched for in the log.
TEST_F(KeyValueStoreTest, WrongTypeReadGivesDefaultAndWarnsOncePerKeyWithoutTheValue) {
    KeyValueStore store(file);
    store.set_int("Selectedaircraft", 424242);
    store.set_float("MusicVolume", 0.75f);

    LogCapture log;
    EXPECT_EQ(store.get_string("Selectedaircraft", "d"), "d");
    // The second wrong read of this key, as another type than the first, gives the default but no
    // further warning.
    EXPECT_EQ(store.get_float("Selectedaircraft", 1.5f), 1.5f);
    EXPECT_EQ(store.get_int("MusicVolume", 9), 9);
    EXPECT_EQ(store.get_int("absent", 4), 4);
    // After the wrong reads the right getters still return the stored values, so nothing was
    // converted or replaced.
    EXPECT_EQ(store.get_int("Selectedaircraft"), 424242);
    EXPECT_EQ(store.get_float("MusicVolume"), 0.75f);

    const auto lines = log.lines();
    const auto count = [&](std::string_view fragment) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        });
    };
    EXPECT_EQ(count("\"Selectedaircraft\""), 1);
    EXPECT_EQ(count("holds an integer, read as a string"), 1);
    EXPECT_EQ(count("\"MusicVolume\" holds a float, read as an integer"), 1);
    // A missing key is no type error and is not reported; the two counts after this one show that
    // the values stay out of the log.
    EXPECT_EQ(count("absent"), 0);
    EXPECT_EQ(count("424242"), 0);
    EXPECT_EQ(count("0.75"), 0);
}

TEST_F(KeyValueStoreTest, FloatsRoundTripBitForBit) {
    // Values that a detour through decimal text or a careless conversion could change: both zeros,
    // the smallest subnormal, the limits and the infinities. The last literal is 2^24 + 1, which a
    // float rounds to 16777216 before it is stored.
    const std::vector<float> values = {
        0.1f,
        1.0f / 3.0f,
        -0.0f,
        0.0f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::epsilon(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        16777217.0f,
    };
    {
        KeyValueStore store(file);
        for (std::size_t i = 0; i < values.size(); ++i) {
            store.set_float("f" + std::to_string(i), values[i]);
        }
        // Kept apart from the list, since NaN is tested for its type and for being NaN, not for
        // its exact bits.
        store.set_float("nan", std::numeric_limits<float>::quiet_NaN());
    }
    KeyValueStore store(file);
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        // Compares bits, because == holds between -0.0f and 0.0f and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.get_float("f" + std::to_string(i))),
                  std::bit_cast<std::uint32_t>(values[i]));
    }
    EXPECT_EQ(store.type_of("nan"), Type::Float);
    EXPECT_TRUE(std::isnan(store.get_float("nan")));
}

TEST_F(KeyValueStoreTest, DeleteKeyAndDeleteAllLastAcrossReopen) {
    {
        KeyValueStore store(file);
        store.set_string("invert", "true");
        store.set_int("mode", 2);
        store.set_float("maxwaves", 4.0f);
        store.delete_key("invert");
        store.delete_key("never-written");
        EXPECT_FALSE(store.has_key("invert"));
        EXPECT_EQ(store.type_of("invert"), Type::None);
        EXPECT_EQ(store.get_string("invert", "gone"), "gone");
        // The keys come back sorted by name: "mode" was written before "maxwaves".
        EXPECT_EQ(store.keys(), (std::vector<std::string>{"maxwaves", "mode"}));
    }
    {
        KeyValueStore store(file);
        EXPECT_FALSE(store.has_key("invert"));
        EXPECT_EQ(store.keys(), (std::vector<std::string>{"maxwaves", "mode"}));
        store.delete_all();
        EXPECT_FALSE(store.has_key("mode"));
        EXPECT_TRUE(store.keys().empty());
    }
    EXPECT_TRUE(KeyValueStore(file).keys().empty());
}

// Each case seeds the store, lets a child process make one change and report
// that the call returned, kills the child with SIGKILL while it still holds the
// store open, and checks what a new opening finds.
TEST_F(KeyValueStoreTest, WritesSurviveKill9OfTheWritingProcess) {
    // `seed` runs in the parent before the fork, `write` in the child, and `expect` in the parent
    // on a store opened after the kill.
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> seed;
        std::function<void(KeyValueStore&)> write;
        std::function<void(const KeyValueStore&)> expect;
    };
    const std::vector<Case> cases = {
        {"new integer", [](KeyValueStore&) {}, [](KeyValueStore& s) { s.set_int("mode", 2); },
         [](const KeyValueStore& s) { EXPECT_EQ(s.get_int("mode", -1), 2); }},
        {"new float", [](KeyValueStore&) {},
         [](KeyValueStore& s) { s.set_float("maxwaves", 7.3f); },
         [](const KeyValueStore& s) { EXPECT_EQ(s.get_float("maxwaves"), 7.3f); }},
        {"overwrite", [](KeyValueStore& s) { s.set_string("langage", "English"); },
         [](KeyValueStore& s) { s.set_string("langage", "French"); },
         [](const KeyValueStore& s) { EXPECT_EQ(s.get_string("langage"), "French"); }},
        {"overwrite with another type", [](KeyValueStore& s) { s.set_int("LastReward", 1); },
         [](KeyValueStore& s) { s.set_string("LastReward", "two"); },
         [](const KeyValueStore& s) {
             EXPECT_EQ(s.type_of("LastReward"), Type::String);
             EXPECT_EQ(s.get_string("LastReward"), "two");
         }},
        {"delete", [](KeyValueStore& s) { s.set_string("invert", "true"); },
         [](KeyValueStore& s) { s.delete_key("invert"); },
         [](const KeyValueStore& s) { EXPECT_FALSE(s.has_key("invert")); }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path path = folder.path() / "store.db";
        {
            // Closed at the end of this block, before the fork, so the child inherits no open
            // database.
            KeyValueStore store(path);
            c.seed(store);
        }

        // Carries one byte from child to parent: 'K' once the write has returned, 'E' if opening
        // or writing threw.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            char status = 'E';
            std::optional<KeyValueStore> store;  // stays open until the kill
            // Nothing may be thrown out of the child's branch, or the child would unwind into the
            // test runner and go on as a second copy of it.
            try {
                store.emplace(path);
                c.write(*store);
                status = 'K';
            } catch (...) {
            }
            if (::write(ready[1], &status, 1) == 1 && status == 'K') {
                // Waits with the store open, so no destructor can close the database. A child that
                // failed leaves through _exit instead, which skips destructors and exit handlers
                // inherited from the parent.
                for (;;) ::pause();
            }
            ::_exit(1);
        }
        ::close(ready[1]);
        // The parent has closed its own write end, so if the child dies before reporting, read
        // returns 0 at once instead of blocking, and the status stays 0.
        char status = 0;
        EXPECT_EQ(::read(ready[0], &status, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        // The child is reaped before its status is checked, so a failed case leaves no process
        // behind.
        int wait_status = 0;
        ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
        ASSERT_EQ(status, 'K') << "the child's write failed";
        ASSERT_TRUE(WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGKILL);
        // The write-ahead log was never checkpointed: reopening must recover from it.
        EXPECT_TRUE(fs::exists(path.string() + "-wal"));

        // The kernel keeps what a killed process had already written. The test thus shows that a
        // returned call holds nothing back in the process, not that the data would outlast a power
        // cut.
        c.expect(KeyValueStore(path));
    }
}

// Both children open and create the same file at about the same time, so the first setup of the
// database is contested as well as the writes.
TEST_F(KeyValueStoreTest, TwoProcessesWritingAtOnceLoseNothingAndCorruptNothing) {
    constexpr int kWrites = 60;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Stays 1 until the loop has finished, so an exception on the way reaches the parent
            // as a failed exit code.
            int code = 1;
            try {
                KeyValueStore store(file);
                for (int i = 0; i < kWrites; ++i) {
                    // This key belongs to one child, such as "p1-7", and shows lost writes;
                    // "shared" is overwritten by both.
                    store.set_int("p" + std::to_string(p) + "-" + std::to_string(i), i);
                    store.set_int("shared", p);
                }
                code = 0;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "child: %s\n", e.what());
            }
            ::_exit(code);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int wait_status = 0;
        ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
        EXPECT_TRUE(WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
    }

    KeyValueStore store(file);
    // 2 * 60 keys of their own plus "shared" make 121.
    EXPECT_EQ(store.keys().size(), 2u * kWrites + 1);
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(store.get_int("p" + std::to_string(p) + "-" + std::to_string(i), -1), i);
        }
    }
    // Either child may have written last, so both values are right; -1 would mean the key is
    // missing.
    const int shared = store.get_int("shared", -1);
    EXPECT_TRUE(shared == 0 || shared == 1);

    // A plain read-only connection, so the check does not depend on KeyValueStore's own view of
    // the file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string integrity;
    // integrity_check gives the single row "ok" for a sound database and otherwise one row per
    // problem. The callback joins the rows, and returning 0 asks SQLite for the next one.
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0];
            return 0;
        },
        &integrity, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(integrity, "ok");
}

TEST_F(KeyValueStoreTest, ReloadSeesWhatAnotherConnectionWrote) {
    // Both connections are open before the write, so the reader cannot have picked the value up
    // while opening.
    KeyValueStore reader(file);
    KeyValueStore writer(file);
    EXPECT_FALSE(reader.has_key("mode"));
    writer.set_int("mode", 3);
    reader.reload();
    EXPECT_EQ(reader.get_int("mode"), 3);
}

TEST_F(KeyValueStoreTest, UnusableFilesGiveStoreErrorsNamingTheFile) {
    struct Case {
        const char* name;
        fs::path path;
        std::function<void(const fs::path&)> prepare;
        const char* fragment;
    };
    // SQLite creates a missing file but not a missing folder, which is why the second case fails.
    // The third is a valid database whose user_version is higher than the store accepts.
    const std::vector<Case> cases = {
        {"not a database", file,
         [](const fs::path& p) { std::ofstream(p) << "these are not the bytes of a database"; },
         "file is not a database"},
        {"missing folder", temp.path() / "missing" / "store.db", [](const fs::path&) {},
         "unable to open"},
        {"newer format", file,
         [](const fs::path& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "newer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Two cases share one path, and the junk of the first would keep the third from preparing
        // its database. The error code form also copes with a path that does not exist.
        fs::remove(c.path, ec);
        c.prepare(c.path);
        try {
            KeyValueStore store(c.path);
            ADD_FAILURE() << "opened";
        } catch (const StoreError& e) {
            // The message has to carry the path as well as the cause, so a user can tell which
            // file to look at.
            EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace runtime
