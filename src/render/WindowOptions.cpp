/*
 * Turns the window program's command line into a WindowOptions, or into an error text and no
 * value. The arguments are read once from left to right: options shared with the headless run are
 * tried first, then the window's own. Values are checked as they are read, while rules that
 * involve two options wait until the loop is done, so they hold in whatever order the options
 * come. The first bad argument ends the parsing.
 */
#include "render/WindowOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "runtime/HeadlessRun.h"

namespace render {

// The defaults named here are plain text, so a change to the initial values in WindowOptions has
// to be repeated by hand.
const char* window_usage() {
    return "usage: skyduel [--scene NAME] [--window WxH] [--fullscreen] [--no-vsync] [--msaa N]\n"
           "               [--screenshot FILE.png --frames N] [--bench SECONDS] [--overlay]\n"
           "               [--set key=value ...] [--script FILE] [--seed N] [--data-dir DIR]\n"
           "  --scene NAME       scene to open (default: the first of the build list)\n"
           "  --window WxH       window size in pixels (default 1280x720); F11 toggles fullscreen\n"
           "  --fullscreen       start fullscreen\n"
           "  --no-vsync         do not wait for the display between frames\n"
           "  --msaa N           multisampling (0, 2, 4, 8; default 4, 0 under a software "
           "renderer)\n"
           "  --screenshot FILE  render --frames N frames at a fixed 1/60 s step, write FILE "
           "(PNG), exit\n"
           "  --bench SECONDS    run for that long without vsync and print frames per second and\n"
           "                     the update / physics / render split\n"
           "  --overlay          start with the F3 panel (frame times and counts) shown\n"
           "  --set key=value    write a stored key before the scene starts\n"
           "  --script FILE      timed actions to play, as headless (see README)\n"
           "  --seed N           seed of the run's random generator (default 1)\n"
           "  --data-dir DIR     folder of the key-value store\n"
           "  F3 shows frame times and counts\n";
}

namespace {

// Succeeds when strtod() uses the whole text: "12px" leaves end at the p and fails. errno is
// cleared first because strtod() sets it on overflow but does not reset it. The words inf and nan
// parse, and isfinite() refuses them. out may be changed even on failure.
bool number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Reads through a double, so "1e3" passes as 1000 and "2.5" fails. The range is checked before the
// cast, which keeps the cast defined; out is untouched on failure.
bool whole(const std::string& text, long min, long max, long& out) {
    double d = 0;
    if (!number(text, d) || d != std::floor(d) || d < static_cast<double>(min) ||
        d > static_cast<double>(max))
        return false;
    out = static_cast<long>(d);
    return true;
}

}  // namespace

std::optional<WindowOptions> parse_window_options(const std::vector<std::string>& args,
                                                  std::string& error) {
    WindowOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the value, so that the loop does not read it as an option next.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        // A name taken here does not reach the chain below, so the shared options win over the
        // window's own.
        runtime::OptionRead shared = runtime::read_game_option(args, i, o, error);
        if (shared == runtime::OptionRead::Bad) return std::nullopt;
        if (shared == runtime::OptionRead::Read) continue;
        if (a == "--window") {
            auto v = value("a size WxH");
            if (!v) return std::nullopt;
            auto x = v->find('x');
            long w = 0, h = 0;
            // Without an x the test stops before it calls substr(). In "1280x720x2" the second
            // part is "720x2", which whole() refuses.
            if (x == std::string::npos || !whole(v->substr(0, x), 64, 16384, w) ||
                !whole(v->substr(x + 1), 64, 16384, h)) {
                error = "--window needs WxH with each side 64 to 16384 pixels, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--overlay") {
            o.overlay = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--msaa") {
            auto v = value("a sample count");
            long n = 0;
            if (!v) return std::nullopt;
            // n & (n - 1) clears the lowest set bit: 8 & 7 is 0 and passes, 12 & 11 is 8 and
            // fails. A given 0 passes too and differs from the -1 that stays when the option is
            // absent.
            if (!whole(*v, 0, 16, n) || (n & (n - 1)) != 0) {
                error = "--msaa needs 0, 2, 4, 8 or 16, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.msaa = static_cast<int>(n);
        } else if (a == "--screenshot") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            o.screenshot = *v;
        } else if (a == "--frames") {
            auto v = value("a frame count");
            long n = 0;
            if (!v) return std::nullopt;
            if (!whole(*v, 1, 1000000, n)) {
                error = "--frames needs a whole number from 1, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--bench") {
            auto v = value("seconds");
            if (!v) return std::nullopt;
            // Zero is refused because a bench_seconds of 0 stands for no benchmark.
            if (!number(*v, o.bench_seconds) || o.bench_seconds <= 0 || o.bench_seconds > 3600) {
                error = "--bench needs seconds from 0 to 3600, got \"" + *v + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // 0 means that --frames was not given, since the option itself starts at 1. Sixty steps of
    // 1/60 s make one second of play.
    if (!o.screenshot.empty() && o.frames == 0) o.frames = 60;
    if (o.screenshot.empty() && o.frames > 0) {
        error = "--frames goes with --screenshot";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && o.bench_seconds > 0) {
        error = "--screenshot and --bench do not go together";
        return std::nullopt;
    }
    return o;
}

}  // namespace render
