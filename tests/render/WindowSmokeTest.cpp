#if SKYDUEL_HAS_WINDOW
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "render/PngReader.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;

// The game under test: the build's, or another given by SKYDUEL_SMOKE_BINARY.
std::string game_binary() {
    const char* given = std::getenv("SKYDUEL_SMOKE_BINARY");
    return given && *given ? given : SKYDUEL_GAME_BINARY;
}

struct Outcome {
    int code;
    std::string output;
};

Outcome run(const std::string& command) {
    Outcome r{-1, ""};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

class WindowSmokeTest : public ::testing::Test {
  protected:
    void SetUp() override {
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
        colours.insert((std::uint32_t{px[0]} << 16) | (std::uint32_t{px[1]} << 8) | px[2]);
        double luma = 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2];
        sum += luma;
        sum2 += luma * luma;
        ASSERT_EQ(px[3], 255) << "the picture is opaque";
    }
    double mean = sum / static_cast<double>(n);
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
    Outcome r =
        run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "
            "SKYDUEL_DATA_DIR=" +
            quoted(dir_.string()) + " " + quoted(game_binary()) +
            " --scene WINDOW_DEMO --screenshot " + quoted(shot.string()) + " --frames 1");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("cannot"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(shot));
}

}  // namespace
}  // namespace render_test
#endif
