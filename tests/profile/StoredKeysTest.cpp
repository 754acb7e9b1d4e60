/*
 * Checks how Stored reads values that were put straight into the store, and which key texts have a
 * known form. The fixture opens a database in a temporary folder and hands it to an engine,
 * through which Stored reaches it. Tests write raw values with the store's own setters, read them
 * back through the typed keys, and capture the log to see whether a warning came out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/TempFolder.h"

namespace {

using namespace MAINCONTROLLER;
using runtime::KeyValueStore;

class StoredKeysTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store_ = std::make_unique<KeyValueStore>(temp_.path() / "store.db");
        engine_ = std::make_unique<runtime::Engine>();
        engine_->set_store(store_.get());
    }
    KeyValueStore& store() { return *store_; }

    // The order matters: members are destroyed from last to first, so the engine goes before the
    // store it points to, and the store goes before the folder that holds its file.
    TempFolder temp_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<runtime::Engine> engine_;
};

// An old or edited data folder may hold a value outside a key's range: the
// game reads the default instead and says so once.
TEST_F(StoredKeysTest, AValueOutsideItsRangeReadsAsTheDefaultWithOneWarning) {
    // NaN fails every ordered comparison, so a range test written as v < 0 || v > 1 would let it
    // through; this case proves it is rejected.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // write bypasses Stored and plants the raw value, reads_default reads it through the typed
    // key, and warning is a piece of text that the log line must contain.
    struct Case {
        const char* name;
        std::function<void(KeyValueStore&)> write;
        std::function<bool()> reads_default;
        const char* warning;
    };
    // The default in use may be the caller's: maxwaves holds 40, the read passes 1.0f, and both
    // the result and the warning must say 1.
    const std::vector<Case> cases = {
        {"mode 99", [](KeyValueStore& s) { s.set_int("mode", 99); },
         [] { return Stored::get(keys::mode) == 0; },
         "Stored key \"mode\" holds 99, which is not a whole number from 0 to 3; using 0"},
        {"mode -1", [](KeyValueStore& s) { s.set_int("mode", -1); },
         [] { return Stored::get(keys::mode) == 0; }, "\"mode\" holds -1"},
        {"volume NaN", [nan](KeyValueStore& s) { s.set_float("volume", nan); },
         [] { return Stored::get(keys::volume) == 1.0f; },
         "Stored key \"volume\" holds NaN, which is not a number from 0 to 1; using 1"},
        {"music 2.5", [](KeyValueStore& s) { s.set_float("MusicVolume", 2.5f); },
         [] { return Stored::get(keys::MusicVolume) == 1.0f; }, "\"MusicVolume\" holds 2.5"},
        {"menu's best wave", [](KeyValueStore& s) { s.set_float("maxwaves", 40.0f); },
         [] { return Stored::get(keys::maxwaves, 1.0f) == 1.0f; }, "using 1"},
        {"language", [](KeyValueStore& s) { s.set_string("langage", "Klingon"); },
         [] { return Stored::get(keys::langage) == "English"; },
         "\"langage\" holds \"Klingon\", which is not one of \"English\""},
        {"missile of aircraft 12", [](KeyValueStore& s) { s.set_int("12MissileID", -3); },
         [] { return Stored::get_int(keys::MissileID(12)) == 0; },
         "\"12MissileID\" holds -3, which is not a whole number, 0 or more"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Once per key and store: each case has a store of its own.
        KeyValueStore own(temp_.path() / ("case" + std::to_string(i) + ".db"));
        engine_->set_store(&own);
        c.write(own);
        // Capture begins after the write, so only lines logged by the two reads are counted.
        runtime::LogCapture log;
        EXPECT_TRUE(c.reads_default());
        // The second read must still give the default but add no line, which keeps the count below
        // at one.
        EXPECT_TRUE(c.reads_default());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.warning), std::string::npos) << log.lines()[0];
        // The case's own store dies at the end of this pass, so the engine is pointed back to the
        // fixture's store first.
        engine_->set_store(store_.get());
    }
}

TEST_F(StoredKeysTest, ValuesInRangeReadAsStoredWithoutAWord) {
    // Capture begins before the writes here, so a line logged by storing would fail the test too.
    // The values include the ends of ranges: 3 is the highest mode and 0 the lowest volume.
    runtime::LogCapture log;
    store().set_int("mode", 3);
    store().set_float("volume", 0.0f);
    store().set_string("langage", "Arabic");
    store().set_int("12MissileID", 4);
    store().set_int("firstplay", 1);
    EXPECT_EQ(Stored::get(keys::mode), 3);
    EXPECT_EQ(Stored::get(keys::volume), 0.0f);
    EXPECT_EQ(Stored::get(keys::langage), "Arabic");
    EXPECT_EQ(Stored::get_int(keys::MissileID(12)), 4);
    EXPECT_EQ(Stored::get(keys::firstplay), 1);
    EXPECT_EQ(Stored::get(keys::playername, "Username"), "Username");  // absent: the default
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoredKeysTest, EveryDeclaredKeyAndRunTimeFamilyHasAForm) {
    for (std::string_view name : key_form_names()) {
        // A name with '<' is a pattern for keys built at run time, not a key itself; the built
        // examples below cover those.
        if (name.find('<') != std::string_view::npos) continue;
        ASSERT_TRUE(find_key_form(name)) << name;
        EXPECT_EQ(find_key_form(name)->name, name);
    }
    for (const std::string& built :
         {keys::CanonID(0), keys::MissileID(12), keys::AgmID(3), keys::WingID(1), keys::ArmorID(8),
          keys::ReactorID(2), keys::CurrentBodyColor("F-22 Raptor"), keys::CurrentRim("Mig"),
          keys::achievementunlocked(4)}) {
        EXPECT_TRUE(find_key_form(built)) << built;
    }
    // Near misses that must not match: wrong case, no number, a leading zero that MissileID(12)
    // does not produce, a letter in place of the number, and a missing or non-numeric ending.
    for (const char* unknown : {"Mode", "MissileID", "012MissileID", "xMissileID", "CurrentRim",
                                "achievementunlocked", "achievementunlockedx"}) {
        EXPECT_FALSE(find_key_form(unknown)) << unknown;
    }
}

}  // namespace
