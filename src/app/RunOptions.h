#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profile/StoredKeys.h"
#include "runtime/Log.h"

namespace app {

// What only the window takes.
struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool overlay = false;        // start with the F3 panel shown
    int msaa = -1;               // samples; -1: 4, or none under a software renderer
    std::string screenshot;      // write a PNG of the last frame there
    int frames = 0;              // with a screenshot: frames to render first (fixed 1/60 s steps)
    double bench_seconds = 0.0;  // measure frame times for this long, then print them
};

// One run of skyduel as its command line asks for it, headless or in the
// window (see the README's Programs section for each option).
struct RunOptions {
    bool headless = false;
    std::string scene;  // empty: build index 0
    // --set key=value, already checked against the key's declared form.
    std::vector<std::pair<std::string, MAINCONTROLLER::StoredValue>> sets;
    std::filesystem::path data_dir;     // empty: the environment's (runtime::data_folder)
    std::optional<std::uint64_t> seed;  // none: 1 headless, a random one in the window
    std::string script;                 // timed actions to play
    std::string events;                 // empty: standard output headless, none in the window
    std::optional<double> seconds;      // game seconds; none: 10 headless, no end in the window
    float step = 1.0f / 60.0f;          // headless frame step
    bool bot = false;                   // the pilot bot flies the player's jet
    bool invulnerable = false;          // test runs: the player's jet takes no damage
    runtime::LogLevel log_level = runtime::LogLevel::Info;  // the least level logged
    WindowOptions window;
};

}  // namespace app
