/*
 * Runs the built game as a separate process and judges it from outside, by exit code, printed
 * text, screenshot, event file and store. Each test gets a fresh temporary folder, builds a shell
 * command around it and passes that to run, which waits for the end and returns an Outcome. Some
 * commands go through tools/screenshot.sh, others start the game directly with a changed
 * environment to take away the display or the sound setting.
 */
#if SKYDUEL_HAS_WINDOW
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "render/PngReader.h"
#include "runtime/services/KeyValueStore.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;

// The game under test: the build's, or another given by SKYDUEL_SMOKE_BINARY.
std::string game_binary() {
    // A variable that is set but empty counts as not given.
    const char* given = std::getenv("SKYDUEL_SMOKE_BINARY");
    return given && *given ? given : SKYDUEL_GAME_BINARY;
}

struct Outcome {
    int code;
    std::string output;
};

// Standard error is merged into the output, so checks see both. The code stays -1 when the command
// cannot be started or does not exit normally, such as on a signal, so it never looks like an exit
// code of the game.
Outcome run(const std::string& command) {
    Outcome r{-1, ""};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    // The output has been read to its end before this wait; waiting first could hang on a child
    // blocked by a full pipe.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Keeps the shell from splitting or expanding the text. The text itself must not contain a single
// quote, which would end the quoting early.
std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

class WindowSmokeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/skyduel-window-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(WindowSmokeTest, TheDemoSceneOpensAndDrawsAPicture) {
    fs::path shot = dir_ / "demo.png";
    Outcome r =
        run("SKYDUEL_DATA_DIR=" + quoted(dir_.string()) + " " +
            quoted(std::string(SKYDUEL_SOURCE_DIR) + "/tools/screenshot.sh") + " " +
            quoted(shot.string()) + " --scene WINDOW_DEMO --frames 150 --window 640x360 --binary " +
            quoted(game_binary()));
    ASSERT_EQ(r.code, 0) << r.output;
    ASSERT_TRUE(fs::exists(shot)) << r.output;

    Picture p = read_png(shot.string());
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 360);
    // Not blank, not one colour: many colours, and light that varies.
    std::set<std::uint32_t> colours;
    double sum = 0, sum2 = 0;
    const std::size_t n = p.rgba.size() / 4;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* px = &p.rgba[i * 4];
        // Packs red, green and blue into one number, so the set counts distinct colours; alpha is
        // checked separately below.
        colours.insert((std::uint32_t{px[0]} << 16) | (std::uint32_t{px[1]} << 8) | px[2]);
        // The weights add up to 1, so brightness stays between 0 and 255 like the channels.
        double luma = 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2];
        sum += luma;
        sum2 += luma * luma;
        ASSERT_EQ(px[3], 255) << "the picture is opaque";
    }
    double mean = sum / static_cast<double>(n);
    // Standard deviation from the running sums: the mean of the squares less the square of the
    // mean. Half the pixels at 0 and half at 200 give 20000 - 10000, so a spread of 100. Rounding
    // can push a flat picture slightly below zero, and max keeps the root from becoming NaN.
    double spread = std::sqrt(std::max(0.0, sum2 / static_cast<double>(n) - mean * mean));
    EXPECT_GT(colours.size(), 500u);
    EXPECT_GT(spread, 12.0);
    EXPECT_GT(mean, 30.0);
    EXPECT_LT(mean, 230.0);
}

TEST_F(WindowSmokeTest, AWindowThatCannotOpenIsReportedAsAFailure) {
    // No display at all: the game must say so and exit non-zero, not crash or
    // pretend it ran.
    fs::path shot = dir_ / "none.png";
    // The x11 driver is forced while both display variables are removed, so opening the window has
    // to fail even on a desktop machine.
    Outcome r =
        run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "
            "SKYDUEL_DATA_DIR=" +
            quoted(dir_.string()) + " " + quoted(game_binary()) +
            " --scene WINDOW_DEMO --screenshot " + quoted(shot.string()) + " --frames 1");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("cannot"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(shot));
}

// A new player's first try on a machine without a display: a clear message
// naming what failed and how to run headless, exit code 2, and no game left
// running unseen (the timeout would end one).
TEST_F(WindowSmokeTest, WithoutADisplayTheGameSaysHowToRunHeadless) {
    // SDL_VIDEODRIVER is removed as well, so no driver is chosen for the game. If the timeout has
    // to end it, the exit code is 124 and the check for 2 fails.
    Outcome r = run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 " +
                    quoted(game_binary()) + " --data-dir " + quoted(dir_.string()));
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("cannot open the window: there is no display"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("skyduel --headless"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(dir_ / "store.db")) << "nothing is opened or written";
}

// Without a sound device the game says so once and plays on silent; ALSA's
// own error screen stays out of the way.
TEST_F(WindowSmokeTest, WithoutSoundTheGameWarnsOnceAndGoesOn) {
    fs::path shot = dir_ / "silent.png";
    // xvfb-run supplies a virtual display and Mesa draws in software, so no graphics hardware is
    // needed. SDL_AUDIODRIVER is unset so that a dummy driver from the caller's environment cannot
    // hide a missing device.
    Outcome r = run(
        "xvfb-run -a -s '-screen 0 640x360x24' env -u SDL_AUDIODRIVER "
        "LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe " +
        quoted(game_binary()) + " --data-dir " + quoted(dir_.string()) +
        " --scene WINDOW_DEMO --window 640x360 --frames 2 --screenshot " + quoted(shot.string()));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
    std::size_t warnings = 0;
    // Counts the occurrences, resuming one character after each find.
    for (std::size_t at = r.output.find("No sound"); at != std::string::npos;
         at = r.output.find("No sound", at + 1))
        ++warnings;
    // At most one, not exactly one: a machine with a sound device prints none.
    EXPECT_LE(warnings, 1u) << r.output;
}

// tools/screenshot.sh hands every window option to the game, and the window
// draws its seed at random unless --seed names one.
TEST_F(WindowSmokeTest, TheScreenshotToolPassesTheWindowsOptionsAndSeedsAreFreshOrGiven) {
    // Each call uses the same paths for events and data, so the events are parsed into memory and
    // returned before another run begins. The file holds one JSON object per line.
    auto shoot = [&](const std::string& options) {
        fs::path events = dir_ / "events.jsonl";
        Outcome r = run(quoted(std::string(SKYDUEL_SOURCE_DIR) + "/tools/screenshot.sh") + " " +
                        quoted((dir_ / "shot.png").string()) +
                        " --scene WINDOW_DEMO --frames 2 --window 320x200 --binary " +
                        quoted(game_binary()) + " --data-dir " + quoted((dir_ / "data").string()) +
                        " --events " + quoted(events.string()) + " " + options);
        EXPECT_EQ(r.code, 0) << r.output;
        std::vector<nlohmann::json> found;
        std::ifstream in(events);
        for (std::string line; std::getline(in, line);)
            found.push_back(nlohmann::json::parse(line));
        return found;
    };
    auto start_of = [](const std::vector<nlohmann::json>& events) {
        for (const auto& e : events)
            if (e["type"] == "start") return e;
        // With no start event this gives a null value, on which contains("seed") is false, so the
        // ASSERTs further down fail cleanly.
        return nlohmann::json();
    };
    auto given = shoot("--seed 42 --set mode=2 --set playername=Ace --log-level warning");
    EXPECT_EQ(start_of(given)["seed"], 42);
    for (const auto& e : given) {
        // The type is tested first because only log events are expected to have a level.
        if (e["type"] == "log") {
            EXPECT_NE(e["level"], "info") << e.dump();
        }
    }
    {
        // The block closes the store again before the next runs use the same data folder.
        runtime::KeyValueStore store(dir_ / "data" / "store.db");
        EXPECT_EQ(store.get_int("mode"), 2);
        EXPECT_EQ(store.get_string("playername"), "Ace");
    }

    // Two full runs one after the other, both without --seed, so their seeds should differ.
    auto first = shoot(""), second = shoot("");
    ASSERT_TRUE(start_of(first).contains("seed"));
    ASSERT_TRUE(start_of(second).contains("seed"));
    EXPECT_NE(start_of(first)["seed"], start_of(second)["seed"]);
    const std::string n = start_of(first)["seed"].dump();
    bool logged = false;
    // The && reads "line" only on log events; on a const JSON object, [] requires the key to
    // exist.
    for (const auto& e : first)
        logged = logged || (e["type"] == "log" && e["line"] == "Random seed " + n + " (--seed " +
                                                                   n + " plays this run again)");
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace render_test
#endif
