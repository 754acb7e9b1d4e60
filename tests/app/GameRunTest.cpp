/*
 * Runs games inside the test process through app::GameRun and checks what they leave behind. The
 * fixture keeps a temporary folder per test, turns words into options with the real command-line
 * parser, and reads the event log back as one JSON object per line. A test builds a run from those
 * options, starts it and steps its engine by hand where it needs to, then looks at the store, the
 * seed, the log or the scenes. The event log is read once the run has been finished or destroyed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ExpectLogError.h"
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/services/Application.h"
#include "runtime/services/DataFolder.h"
#include "runtime/services/OnlineServices.h"
#include "runtime/services/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class GameRunTest : public ::testing::Test {
  protected:
    // A run builds its engine from the program's registry, as skyduel does.
    static void SetUpTestSuite() {
        // The static makes the lambda run once per process, even if the suite is set up again, as
        // happens with --gtest_repeat.
        static const bool registered = [] {
            game::register_types(runtime::Registry::program());
            return true;
        }();
        (void)registered;
    }
    // The backend is set through a static call, so it is cleared before each test and nothing set
    // earlier carries over.
    void SetUp() override { runtime::OnlineServices::set_embedded_backend(nullptr); }

    // A headless run of the demo scene writing its event log to a file.
    app::RunOptions options(std::vector<std::string> args = {}) const {
        // The fixed words go in front, and a test's own arguments follow them.
        args.insert(args.begin(), {"--headless", "--scene", "DEMO_SCENE", "--data-dir",
                                   data().string(), "--events", events_file().string()});
        auto parsed = app::parse_command_line(args);
        EXPECT_TRUE(parsed.options) << parsed.message;
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed parse is
        // recorded above and default options are returned.
        return parsed.options.value_or(app::RunOptions{});
    }
    fs::path data() const { return temp_.path() / "data"; }
    fs::path events_file() const { return temp_.path() / "events.jsonl"; }
    std::vector<json> events(const std::string& type) const {
        std::vector<json> found;
        std::ifstream in(events_file());
        // A file that cannot be opened gives an empty result, while a malformed line makes
        // json::parse throw and so fails the test.
        for (std::string line; std::getline(in, line);) {
            json e = json::parse(line);
            if (e["type"] == type) found.push_back(e);
        }
        return found;
    }
    std::vector<std::string> log_lines() const {
        std::vector<std::string> lines;
        // Level and text are joined, as in "debug: a debug line", so a test can search for both at
        // once.
        for (const json& e : events("log"))
            lines.push_back(e["level"].get<std::string>() + ": " + e["line"].get<std::string>());
        return lines;
    }
    bool logged(const std::string& fragment) const {
        for (const std::string& line : log_lines())
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }

    TempFolder temp_;
};

// The environment's data folder is only a default: a run given --data-dir
// keeps its store, device id and credentials there and leaves the
// environment as it was.
TEST_F(GameRunTest, TheDataFolderIsHandedToTheRunNotToTheEnvironment) {
    const fs::path elsewhere = temp_.path() / "elsewhere";
    const char* saved = std::getenv("SKYDUEL_DATA_DIR");
    // The value is copied into a string because the pointer from getenv may no longer be good
    // after the setenv below.
    const std::optional<std::string> before =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("SKYDUEL_DATA_DIR", elsewhere.c_str(), 1);
    {
        app::GameRun run(options());
        EXPECT_EQ(run.data_folder(), data());
        EXPECT_EQ(runtime::DataFolder::of(run.engine()), data());
        EXPECT_EQ(run.engine().store()->file(), data() / "store.db");
        EXPECT_FALSE(
            run.engine().service<runtime::Application>().device_unique_identifier().empty());
        EXPECT_STREQ(std::getenv("SKYDUEL_DATA_DIR"), elsewhere.c_str());
    }
    // The run is gone by now, and its files must lie in the folder it was given while the
    // environment's folder has neither of them.
    EXPECT_TRUE(fs::exists(data() / "device_id"));
    EXPECT_FALSE(fs::exists(elsewhere / "store.db"));
    EXPECT_FALSE(fs::exists(elsewhere / "device_id"));
    // Puts the variable back to its old value, or removes it if there was none, so later tests in
    // this process find it as it was.
    if (before) {
        ::setenv("SKYDUEL_DATA_DIR", before->c_str(), 1);
    } else {
        ::unsetenv("SKYDUEL_DATA_DIR");
    }
}

// The values 1 and 7 look like integers but must be stored as a float and a string. The run is
// never started: the settings are in the store as soon as it is constructed.
TEST_F(GameRunTest, SettingsAreStoredWithTheKeysDeclaredType) {
    app::GameRun run(options({"--set", "volume=1", "--set", "playername=7", "--set", "mode=2"}));
    const runtime::KeyValueStore& store = *run.engine().store();
    using Type = runtime::KeyValueStore::Type;
    EXPECT_EQ(store.type_of("volume"), Type::Float);
    EXPECT_EQ(store.type_of("playername"), Type::String);
    EXPECT_EQ(store.get_string("playername"), "7");
    EXPECT_EQ(store.type_of("mode"), Type::Int);
    EXPECT_EQ(store.get_int("mode"), 2);
}

// A script's "set" holds to the key's declared form as --set does: a refused
// step is an error naming the key and writes nothing.
TEST_F(GameRunTest, AScriptsSetIsCheckedLikeTheCommandLine) {
    // Declared before the run and outliving it, so the error lines of all four refused steps
    // contain the expected text and pass.
    test_support::ExpectLogError refused("action \"set\" at");
    const fs::path script = temp_.path() / "set.json";
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before the run reads it.
    std::ofstream(script) << R"({"actions": [
        {"at": 0, "do": "set", "key": "mode", "value": 2},
        {"at": 0, "do": "set", "key": "mode", "value": 99},
        {"at": 0, "do": "set", "key": "MusicVolume", "value": "loud"},
        {"at": 0, "do": "set", "key": "win", "value": 0.5},
        {"at": 0, "do": "set", "key": "Mode", "value": 1},
        {"at": 0, "do": "set", "key": "GameplayVolume", "value": 1}
    ]})";
    {
        app::GameRun run(options({"--script", script.string()}));
        run.start();
        // About six steps of 1/60 second, enough for actions set at time 0.
        run.engine().run_for(0.1, 1.0f / 60.0f);
        runtime::KeyValueStore& store = *run.engine().store();
        // The later step asking for 99 was refused and left the 2 in place.
        EXPECT_EQ(store.get_int("mode"), 2);
        EXPECT_FALSE(store.has_key("MusicVolume"));
        EXPECT_FALSE(store.has_key("win"));
        EXPECT_FALSE(store.has_key("Mode"));
        // The script gives the JSON integer 1, which is stored as the float the key declares.
        EXPECT_EQ(store.type_of("GameplayVolume"), runtime::KeyValueStore::Type::Float);
    }
    EXPECT_TRUE(logged("\"mode\" holds a whole number from 0 to 3, not 99"));
    EXPECT_TRUE(logged("\"MusicVolume\" holds a number from 0 to 1, not \"loud\""));
    EXPECT_TRUE(logged("\"win\" holds a whole number from 0 to 1, not 0.5"));
    EXPECT_TRUE(logged("the game stores no key \"Mode\""));
}

// Headless runs repeat (seed 1 unless told); the window draws a seed and
// logs it so that its run can be repeated.
TEST_F(GameRunTest, HeadlessRunsKeepTheirSeedTheWindowDrawsOneAndLogsIt) {
    {
        app::GameRun run(options());
        run.start();
        EXPECT_EQ(run.seed(), 1u);
    }
    EXPECT_EQ(events("start").at(0)["seed"], 1);
    EXPECT_FALSE(logged("Random seed"));

    std::vector<std::uint64_t> drawn;
    for (int i = 0; i < 2; ++i) {
        app::RunOptions window = options();
        // The options were parsed as headless ones, and only this flag turns the run into a window
        // run.
        window.headless = false;
        {
            app::GameRun run(window);
            run.start();
            drawn.push_back(run.seed());
        }
        const std::string n = std::to_string(drawn.back());
        // Entry 0 is right for both rounds only if a run begins the event file anew: after the
        // second round it must show the second seed.
        EXPECT_EQ(events("start").at(0)["seed"], drawn.back());
        EXPECT_TRUE(logged("Random seed " + n + " (--seed " + n + " plays this run again)"));
    }
    EXPECT_NE(drawn[0], drawn[1]);

    // A seed given on the command line is used in the window as well, and then there is no drawn
    // seed to log.
    app::RunOptions chosen = options({"--seed", "77"});
    chosen.headless = false;
    {
        app::GameRun run(chosen);
        run.start();
        EXPECT_EQ(run.seed(), 77u);
    }
    EXPECT_FALSE(logged("Random seed"));
}

TEST_F(GameRunTest, TheLogLevelDecidesWhichLinesTheEventLogCarries) {
    struct Case {
        const char* level;
        bool debug, info, warning;
    };
    // A level lets through its own lines and those above it, so "error" carries none of the three
    // lines logged here.
    for (Case c : {Case{"debug", true, true, true}, Case{"info", false, true, true},
                   Case{"warning", false, false, true}, Case{"error", false, false, false}}) {
        SCOPED_TRACE(c.level);
        {
            app::GameRun run(options({"--log-level", c.level}));
            run.start();
            runtime::Log::debug("a debug line");
            runtime::Log::info("an info line");
            runtime::Log::warning("a warning line");
            run.finish("time");
        }
        EXPECT_EQ(logged("debug: a debug line"), c.debug);
        EXPECT_EQ(logged("info: an info line"), c.info);
        EXPECT_EQ(logged("warning: a warning line"), c.warning);
    }
    EXPECT_FALSE(runtime::Log::debug_enabled());  // put back after the run
}

// The window's attract mode: five seconds after game over the battle starts
// again.
TEST_F(GameRunTest, TheBotInTheWindowPlaysTheBattleAgainAfterGameOver) {
    app::RunOptions window = options({"--bot", "--set", "mode=3"});
    window.headless = false;
    window.scene = "1MODES_SCENE";
    app::GameRun run(window);
    run.start();
    run.engine().run_for(1.0, 1.0f / 60.0f);
    ASSERT_TRUE(MAINCONTROLLER::GAME_MANAGER::instance);
    // Ends the battle by a direct call at about 1 second, which makes the restart due at about 6.
    MAINCONTROLLER::GAME_MANAGER::instance->gameover();
    // This stops at about 5 seconds, before the restart, and the next two seconds carry the run
    // past it.
    run.engine().run_for(4.0, 1.0f / 60.0f);
    EXPECT_FALSE(run.engine().quit_requested());
    run.engine().run_for(2.0, 1.0f / 60.0f);
    run.finish("time");
    const auto scenes = events("scene");
    // The first event is the scene the run began with and the second is the restart, whose time
    // must be above 5.9.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["scene"], "1MODES_SCENE");
    EXPECT_GT(scenes[1]["t"].get<double>(), 5.9);
    EXPECT_FALSE(run.engine().quit_requested());
}

}  // namespace
