/*
 * Checks parse_command_line without starting a game. Each test passes a list of words and looks at
 * the result, which carries either options or a message with an exit code. Tables pair an input
 * with its outcome, and SCOPED_TRACE or the streamed text names the row that failed. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/CommandLine.h"

namespace {

using app::parse_command_line;
using MAINCONTROLLER::StoredValue;
using Args = std::vector<std::string>;

// A --set value is typed by the key it is for, as the game declares it.
TEST(CommandLine, SetValuesAreTypedByTheirKey) {
    // Refused stands beside the three types so that one table can hold accepted and rejected
    // settings.
    enum class Is { Int, Float, String, Refused };
    struct Case {
        const char* setting;
        Is is;
    };
    // The key picks the type, not the look of the text: volume=1 becomes a float, while
    // playername=5 and playername=nan stay strings. An empty value passes for playername but not
    // for mode, and 99999999999 does not fit a 32-bit int.
    for (Case c : {Case{"mode=1", Is::Int}, Case{"DebugTime=-12", Is::Int},
                   Case{"volume=0.5", Is::Float}, Case{"volume=1", Is::Float},
                   Case{"volume=2e-1", Is::Float}, Case{"volume=1e3", Is::Refused},
                   Case{"DebugTime=99999999999", Is::Refused}, Case{"playername=Ace", Is::String},
                   Case{"playername=", Is::String}, Case{"mode=", Is::Refused},
                   Case{"mode=12abc", Is::Refused}, Case{"playername=12abc", Is::String},
                   Case{"volume=nan", Is::Refused}, Case{"playername=nan", Is::String},
                   Case{"playername=5", Is::String}, Case{"3MissileID=2", Is::Int}}) {
        SCOPED_TRACE(c.setting);
        auto parsed = parse_command_line({"--headless", "--set", c.setting});
        if (c.is == Is::Refused) {
            // A refused row has no options to look into, so the type checks below are skipped.
            EXPECT_FALSE(parsed.options);
            continue;
        }
        ASSERT_TRUE(parsed.options) << parsed.message;
        // An ASSERT, because the next line indexes the first entry and must not run on an empty
        // list.
        ASSERT_EQ(parsed.options->sets.size(), 1u);
        const StoredValue& v = parsed.options->sets[0].second;
        // All three alternatives are compared for each row, so a wrong type shows up both as the
        // one missing and as the one found instead.
        EXPECT_EQ(std::holds_alternative<int>(v), c.is == Is::Int);
        EXPECT_EQ(std::holds_alternative<float>(v), c.is == Is::Float);
        EXPECT_EQ(std::holds_alternative<std::string>(v), c.is == Is::String);
    }
}

// Reads one long command line back option by option, then expects bad ones to be refused with a
// message that names the option.
TEST(CommandLine, OptionsAreParsedAndBadOnesNamed) {
    auto parsed = parse_command_line({"--headless", "--scene", "1MODES_SCENE", "--set", "mode=1",
                                      "--set", "playername=Ace=1", "--seconds", "30", "--seed", "9",
                                      "--events", "out.jsonl"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    const app::RunOptions& o = *parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, "1MODES_SCENE");
    ASSERT_EQ(o.sets.size(), 2u);
    EXPECT_EQ(o.sets[0], (std::pair<std::string, StoredValue>{"mode", 1}));
    // Only the first '=' separates key and value, so "playername=Ace=1" gives the value "Ace=1".
    EXPECT_EQ(o.sets[1], (std::pair<std::string, StoredValue>{"playername", std::string("Ace=1")}));
    EXPECT_EQ(o.seconds, 30.0);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.events, "out.jsonl");

    // The rows cover a missing value, a setting without '=', numbers out of range or of the wrong
    // form, and an unknown option.
    for (const Args& bad : {Args{"--scene"}, Args{"--set", "novalue"}, Args{"--seconds", "-1"},
                            Args{"--step", "0"}, Args{"--seed", "1.5"}, Args{"--fly"}}) {
        Args args = bad;
        // With --headless in front, "--step 0" is refused for its value and not because --step
        // lacks a headless run.
        args.insert(args.begin(), "--headless");
        auto refused = parse_command_line(args);
        EXPECT_FALSE(refused.options) << bad[0];
        EXPECT_EQ(refused.exit_code, 2) << bad[0];
        EXPECT_NE(refused.message.find(bad[0]), std::string::npos) << refused.message;
    }
}

// A refused --set names the key, the value and what the key holds.
TEST(CommandLine, BadSettingsAreRefusedWithTheKeyTheValueAndTheExpectedForm) {
    struct Case {
        const char* setting;
        const char* expected;
    };
    // Each row pairs a bad value with the words that describe what its key accepts. The last one
    // shows that keys are case-sensitive: Mode is refused although mode exists.
    for (Case c :
         {Case{"mode=abc", "a whole number from 0 to 3"},
          Case{"mode=-1", "a whole number from 0 to 3"},
          Case{"mode=99", "a whole number from 0 to 3"},
          Case{"mode=1.5", "a whole number from 0 to 3"},
          Case{"volume=nan", "a number from 0 to 1"},
          Case{"MusicVolume=1.5", "a number from 0 to 1"}, Case{"invert=false", "\"true\""},
          Case{"langage=German", "one of \"English\", \"Arabic\""},
          Case{"Selectedaircraft=-2", "a whole number, 0 or more"},
          Case{"12MissileID=x", "a whole number, 0 or more"},
          Case{"achievementunlocked3=2", "the whole number 1"},
          Case{"Mode=1", "the game stores no key \"Mode\""}}) {
        SCOPED_TRACE(c.setting);
        auto refused =
            parse_command_line({"--headless", "--set", "playername=Ace", "--set", c.setting});
        EXPECT_FALSE(refused.options);
        EXPECT_EQ(refused.exit_code, 2);
        const std::string setting = c.setting;
        // The key is the text before the first '=', so "mode=abc" gives "mode", which the message
        // must show in quotes.
        const std::string key = setting.substr(0, setting.find('='));
        EXPECT_NE(refused.message.find("\"" + key + "\""), std::string::npos) << refused.message;
        EXPECT_NE(refused.message.find(setting), std::string::npos) << refused.message;
        EXPECT_NE(refused.message.find(c.expected), std::string::npos) << refused.message;
    }
}

// Compares only a part of each message, so more text may come before or after it.
TEST(CommandLine, NumbersOutOfRangeSayWhatIsValid) {
    struct Case {
        Args args;
        const char* says;
    };
    // The --window row leaves out --headless, because the two are refused together whatever the
    // size is.
    for (const Case& c :
         {Case{{"--headless", "--step", "10"}, "--step 10: needs seconds above 0 and at most 1"},
          Case{{"--headless", "--seconds", "ten"},
               "--seconds ten: needs a number of seconds, 0 or more"},
          Case{{"--headless", "--seed", "-1"}, "--seed -1: needs a whole number from 0"},
          Case{{"--headless", "--seed", "0x10"}, "--seed 0x10: needs a whole number from 0"},
          Case{{"--window", "10x10"}, "--window 10x10: needs WxH with each side 64 to 16384"},
          Case{{"--msaa", "3"}, "--msaa 3: needs 0, 2, 4, 8 or 16"},
          Case{{"--log-level", "loud"}, "--log-level loud: needs debug, info, warning or error"}}) {
        // The bad value is the last word of each row, which makes it a fitting label.
        SCOPED_TRACE(c.args.back());
        auto refused = parse_command_line(c.args);
        EXPECT_EQ(refused.exit_code, 2);
        EXPECT_NE(refused.message.find(c.says), std::string::npos) << refused.message;
    }
}

// Headless runs refuse --screenshot, --bench and --window, a window run refuses --step, --frames
// is refused on its own, and --screenshot cannot be joined with --bench. The second half shows a
// window command line that passes.
TEST(CommandLine, WindowAndHeadlessOptionsStayWithTheirKind) {
    for (const Args& refused :
         {Args{"--headless", "--screenshot", "x.png"}, Args{"--headless", "--bench", "3"},
          Args{"--headless", "--window", "800x600"}, Args{"--step", "0.1"}, Args{"--frames", "5"},
          Args{"--screenshot", "x.png", "--bench", "2"}}) {
        auto r = parse_command_line(refused);
        EXPECT_EQ(r.exit_code, 2) << refused[1];
        EXPECT_FALSE(r.options);
    }
    auto window =
        parse_command_line({"--bot", "--window", "800x600", "--screenshot", "x.png", "--no-vsync"});
    ASSERT_TRUE(window.options) << window.message;
    EXPECT_TRUE(window.options->bot);
    EXPECT_FALSE(window.options->headless);
    EXPECT_EQ(window.options->window.width, 800);
    EXPECT_EQ(window.options->window.height, 600);
    // No --frames was given, so 60 is the default that applies here.
    EXPECT_EQ(window.options->window.frames, 60);
    EXPECT_FALSE(window.options->window.vsync);
    EXPECT_FALSE(window.options->seed);  // the window draws one at random
}

TEST(CommandLine, LogLevelDefaultsToInfo) {
    using runtime::LogLevel;
    EXPECT_EQ(parse_command_line({"--headless"}).options->log_level, LogLevel::Info);
    struct Case {
        const char* word;
        LogLevel level;
    };
    for (Case c : {Case{"debug", LogLevel::Debug}, Case{"info", LogLevel::Info},
                   Case{"warning", LogLevel::Warning}, Case{"error", LogLevel::Error}}) {
        auto parsed = parse_command_line({"--headless", "--log-level", c.word});
        ASSERT_TRUE(parsed.options) << parsed.message;
        EXPECT_EQ(parsed.options->log_level, c.level) << c.word;
    }
}

// Asking for help yields no options, as a refusal does, but the exit code is 0 instead of 2. A
// caller has to look at the code to tell the two apart.
TEST(CommandLine, HelpListsEveryOption) {
    auto help = parse_command_line({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exit_code, 0);
    // The last entry is the environment variable for the data folder, which the help must mention
    // too.
    for (const char* option :
         {"--headless",      "--scene",      "--set",      "--script",     "--seed",
          "--seconds",       "--events",     "--data-dir", "--log-level",  "--bot",
          "--invulnerable",  "--step",       "--window",   "--fullscreen", "--no-vsync",
          "--msaa",          "--screenshot", "--frames",   "--bench",      "--overlay",
          "SKYDUEL_DATA_DIR"}) {
        EXPECT_NE(help.message.find(option), std::string::npos) << option;
    }
    // Ties the parser's message to command_line_help(), so the two cannot drift apart.
    EXPECT_EQ(help.message, app::command_line_help());
}

}  // namespace
