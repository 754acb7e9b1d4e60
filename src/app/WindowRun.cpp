/*
 * Runs the game in a window, from opening it to the exit code. play() puts the drawing system into
 * the engine, starts the run and steps one frame at a time until the game quits, its time is up,
 * or a screenshot or benchmark is done. The reason for leaving the loop goes into the run's
 * closing event.
 */
#include "app/WindowRun.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/GameRun.h"
#include "app/WindowBench.h"
#include "render/PngWriter.h"
#include "render/Window.h"
#include "render/WindowSystem.h"

namespace app {

namespace {

// The window system takes part in every frame while it lives.
struct Attached {
    runtime::Engine& engine;
    render::WindowSystem& system;
    Attached(runtime::Engine& e, render::WindowSystem& s) : engine(e), system(s) {
        engine.add_system(&system);
    }
    // Both come out of the engine here, because the window system is destroyed before the engine,
    // which belongs to the run.
    ~Attached() {
        engine.remove_system(&system.timer());
        engine.remove_system(&system);
    }
    // The timer ends every physics step, so it goes after every system the
    // step hooks may have added.
    void keep_timer_last() {
        engine.remove_system(&system.timer());
        engine.add_system(&system.timer());
    }
};

void write_screenshot(render::WindowSystem& system, const std::string& file, int frames) {
    int w = 0, h = 0;
    auto pixels = system.capture(w, h);
    render::PngWriter::write(file, w, h, pixels);
    std::printf("wrote %s (%dx%d, %d frames)\n", file.c_str(), w, h, frames);
}

void print_bench(const WindowBench& bench, GameRun& run, render::Window& window,
                 render::WindowSystem& system) {
    int w = 0, h = 0;
    window.drawable_size(w, h);
    bench.print(run.scene(), w, h, window.renderer_name(), system.draw_summary());
}

// Real time between frames, or a fixed 1/60 s per frame for a screenshot
// that must not depend on the machine's speed.
class FrameClock {
  public:
    explicit FrameClock(bool fixed) : fixed_(fixed) {}
    float next() {
        const Clock::time_point now = Clock::now();
        const float real = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return fixed_ ? 1.0f / 60.0f : real;
    }

  private:
    using Clock = std::chrono::steady_clock;
    bool fixed_;
    Clock::time_point last_ = Clock::now();
};

int play(GameRun& run, render::Window& window, const WindowOptions& o) {
    runtime::Engine& engine = run.engine();
    render::WindowSystem system(engine, window,
                                o.msaa >= 0 ? o.msaa : (window.software_renderer() ? 0 : 4));
    system.set_overlay_visible(o.overlay);
    // Attached before start(), which adds the script and bot after the driver's systems. Being
    // declared after the window system, this guard is also destroyed before it.
    Attached attached(engine, system);
    run.start({{"window", true}});

    WindowBench bench(o.bench_seconds);
    FrameClock clock(!o.screenshot.empty());
    const char* reason = "quit";
    // Counting starts at 1, so a screenshot asked for after 0 or 1 frames is taken after the first
    // step, and one after 60 frames shows one second of game time.
    for (int frames = 1; !engine.quit_requested(); ++frames) {
        if (run.out_of_time()) {
            reason = "time";
            break;
        }
        attached.keep_timer_last();
        system.begin_frame();
        engine.step(clock.next());
        if (!o.screenshot.empty() && frames >= o.frames) {
            write_screenshot(system, o.screenshot, frames);
            reason = "done";
            break;
        }
        if (bench.active() && bench.record(system.last_times())) {
            print_bench(bench, run, window, system);
            reason = "done";
            break;
        }
    }
    run.finish(reason);
    return 0;
}

}  // namespace

int run_window(const RunOptions& options) {
    int code = 2;
    try {
        // The window first: without a display nothing else is opened or written.
        const WindowOptions& o = options.window;
        // Vertical sync would tie the frame rate to the display's refresh, so it stays off for
        // benchmarks and screenshots whatever the options say.
        const bool measuring = !o.screenshot.empty() || o.bench_seconds > 0.0;
        render::Window window("Skyduel", o.width, o.height, o.fullscreen, o.vsync && !measuring);
        GameRun run(options);
        code = play(run, window, o);
    } catch (const std::exception& e) {
        std::cerr << "skyduel: " << e.what() << "\n";
        code = 2;
    }
    // The run and the window are gone by now, since both live inside the try block, so SDL shuts
    // down after its users.
    SDL_Quit();
    return code;
}

}  // namespace app
