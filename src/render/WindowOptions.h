#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/HeadlessRun.h"

namespace render {

// What `skyduel` (with a window) was asked to do.
struct WindowOptions : runtime::GameOptions {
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

// Parses the window's command line; on a bad argument returns nothing and
// fills `error`. Headless-only options are errors here.
std::optional<WindowOptions> parse_window_options(const std::vector<std::string>& args,
                                                  std::string& error);
const char* window_usage();

}  // namespace render
