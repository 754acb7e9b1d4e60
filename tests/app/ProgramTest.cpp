// The skyduel program run headless as a player or a script would run it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/services/KeyValueStore.h"
#include "runtime/services/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string output;  // standard error and output together
};

class ProgramTest : public ::testing::Test {
  protected:
    // Arguments go through a shell; tests pass only their own fixed words.
    Outcome run(const std::string& args) const {
        Outcome r;
        std::string command = std::string("'") + SKYDUEL_PROGRAM + "' --data-dir '" +
                              data().string() + "' " + args + " 2>&1";
        FILE* p = popen(command.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) r.output += buf;
        int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    fs::path data() const { return temp_.path() / "data"; }
    fs::path events() const { return temp_.path() / "events.jsonl"; }
    std::vector<std::string> log_lines() const {
        std::vector<std::string> lines;
        std::ifstream in(events());
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line);
            if (e["type"] == "log") lines.push_back(e["line"]);
        }
        return lines;
    }

    TempFolder temp_;
};

// A bad --set refuses the whole run before anything is written, so a typo
// never stays in the store for later runs.
TEST_F(ProgramTest, ABadSettingStoresNothing) {
    for (const char* bad : {"mode=abc", "mode=-1", "mode=99", "volume=nan", "Mode=1"}) {
        SCOPED_TRACE(bad);
        Outcome r = run(std::string("--headless --seconds 0.1 --set playername=Ace --set ") + bad);
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(bad), std::string::npos) << r.output;
        if (fs::exists(data() / "store.db")) {
            runtime::KeyValueStore store(data() / "store.db");
            EXPECT_TRUE(store.keys().empty());
        }
    }
    Outcome good = run("--headless --seconds 0.1 --set mode=2 --set volume=0.5 --events '" +
                       events().string() + "'");
    ASSERT_EQ(good.code, 0) << good.output;
    runtime::KeyValueStore store(data() / "store.db");
    EXPECT_EQ(store.get_int("mode"), 2);
    EXPECT_EQ(store.get_float("volume"), 0.5f);
}

// The damage chatter ("Activate effect ", "Send message") made up most of a
// battle's event log; it is debug-level now.
TEST_F(ProgramTest, TheEventLogCarriesDebugLinesOnlyWhenAskedTo) {
    const std::string battle =
        "--headless --scene 1MODES_SCENE --set mode=0 --bot --invulnerable "
        "--seconds 60 --events '" +
        events().string() + "'";
    auto count = [&](const std::string& text) {
        int n = 0;
        for (const std::string& line : log_lines()) n += line == text;
        return n;
    };
    Outcome quiet = run(battle);
    ASSERT_EQ(quiet.code, 0) << quiet.output;
    EXPECT_EQ(count("Activate effect "), 0);
    EXPECT_EQ(count("Send message"), 0);
    EXPECT_EQ(count("Mode is 0"), 1);  // info lines stay

    Outcome chatty = run(battle + " --log-level debug");
    ASSERT_EQ(chatty.code, 0) << chatty.output;
    EXPECT_GT(count("Activate effect "), 0);
    EXPECT_GT(count("Send message"), 0);
}

TEST_F(ProgramTest, HelpListsTheOptionsAndBadOptionsExitWithTwo) {
    Outcome help = run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find("--log-level"), std::string::npos) << help.output;
    Outcome step = run("--headless --step 10");
    EXPECT_EQ(step.code, 2);
    EXPECT_NE(step.output.find("--step 10: needs seconds above 0 and at most 1"), std::string::npos)
        << step.output;
}

}  // namespace
