/*
 * Runs the game in a window from start to finish and returns the exit code: 0, or 2 after an
 * exception. The store, the engine, the window and the drawing system are built in that order and
 * destroyed in reverse, so the later ones can rely on the earlier. One loop then steps the engine
 * for normal play, a screenshot or a benchmark; the last two leave it by themselves, and a quit
 * request ends all three.
 */
#include "render/WindowRun.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "render/PngWriter.h"
#include "render/Window.h"
#include "render/WindowSystem.h"
#include "runtime/Engine.h"
#include "runtime/HeadlessRun.h"
#include "runtime/Log.h"
#include "runtime/ScriptPlayer.h"
#include "runtime/input/InputScriptActions.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/ui/InterfaceTypes.h"

namespace render {

namespace {

// Sums over the frames after the warm-up. seconds adds up their frame times, not wall-clock time,
// and frame_ms keeps the single values because percentiles cannot be had from a sum.
struct BenchTotals {
    int frames = 0;
    double seconds = 0.0;
    FrameTimes sum;
    std::vector<double> frame_ms;
};

void print_bench(const BenchTotals& b, const std::string& scene, int width, int height,
                 const std::string& renderer, const std::string& drawn) {
    // Guards the divisions by n, and sorted.size() - 1, which would wrap round on an empty vector.
    if (b.frames == 0) return;
    std::vector<double> sorted = b.frame_ms;
    std::sort(sorted.begin(), sorted.end());
    // Takes the sample a share p of the way through the sorted times: with 9 frames, 0.5 gives
    // 4.5, cut to index 4, the median. The cap would keep p = 1 inside the vector.
    auto pct = [&](double p) {
        return sorted[std::min(sorted.size() - 1,
                               static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
    };
    const double n = b.frames;
    std::printf("scene %s at %dx%d on %s\n", scene.c_str(), width, height, renderer.c_str());
    std::printf("%d frames in %.2f s: %.1f frames per second\n", b.frames, b.seconds,
                n / b.seconds);
    std::printf(
        "per frame: update %.2f ms, physics %.2f ms, render %.2f ms (frame %.2f ms, p50 %.2f, p95 "
        "%.2f)\n",
        b.sum.update_ms / n, b.sum.physics_ms / n, b.sum.render_ms / n, b.sum.frame_ms / n,
        pct(0.5), pct(0.95));
    std::printf("last frame drew: %s\n", drawn.c_str());
    std::printf(
        "{\"bench\": \"window\", \"scene\": \"%s\", \"width\": %d, \"height\": %d, \"frames\": %d, "
        "\"fps\": %.2f, \"update_ms\": %.3f, \"physics_ms\": %.3f, \"render_ms\": %.3f, "
        "\"frame_ms\": %.3f, \"p95_ms\": %.3f}\n",
        scene.c_str(), width, height, b.frames, n / b.seconds, b.sum.update_ms / n,
        b.sum.physics_ms / n, b.sum.render_ms / n, b.sum.frame_ms / n, pct(0.95));
    std::fflush(stdout);
}

}  // namespace

int run_window(const WindowOptions& o) {
    using Clock = std::chrono::steady_clock;
    int code = 0;
    try {
        // Done before default_file() is called, so that a path taken from the environment follows
        // the option. The 1 replaces a value already set.
        if (!o.data_dir.empty()) setenv("SKYDUEL_DATA_DIR", o.data_dir.c_str(), 1);
        runtime::KeyValueStore store(runtime::KeyValueStore::default_file());
        for (const auto& [key, value] : o.sets) {
            // The form of the value picks its stored type. A number too large for stoi() or stof()
            // throws and ends in the catch below.
            switch (runtime::classify_set_value(value)) {
                case runtime::SetType::Int:
                    store.set_int(key, std::stoi(value));
                    break;
                case runtime::SetType::Float:
                    store.set_float(key, std::stof(value));
                    break;
                case runtime::SetType::String:
                    store.set_string(key, value);
                    break;
            }
        }
        runtime::EngineOptions engine_options;
        engine_options.seed = o.seed;
        runtime::Engine engine(engine_options);
        // The engine gets a plain pointer; store is declared first and so outlives it.
        engine.set_store(&store);
        runtime::start_interface_services(engine);

        // Waiting for the display would hold the frame rate down, so a benchmark or screenshot run
        // turns vsync off whatever the option says.
        const bool measuring = !o.screenshot.empty() || o.bench_seconds > 0.0;
        Window window("Skyduel", o.width, o.height, o.fullscreen, o.vsync && !measuring);
        // The default depends on the renderer's name, which is known once the window has its
        // context.
        const int msaa = o.msaa >= 0 ? o.msaa : (window.software_renderer() ? 0 : 4);
        {
            WindowSystem system(engine, window, msaa);
            system.set_overlay_visible(o.overlay);
            engine.add_system(&system);
            // A script drives menus and battles for screenshots as it does headless.
            runtime::ScriptPlayer script;
            runtime::register_input_script_actions(script);
            if (!o.script.empty()) {
                script.load_file(o.script);
                engine.add_system(&script);
            }

            std::string scene = o.scene;
            if (scene.empty()) {
                if (engine.build_list().empty())
                    throw std::runtime_error("the build list has no scenes");
                scene = engine.build_list().front();
            }
            engine.emit("start", {{"scene", scene}, {"seed", o.seed}, {"window", true}});
            engine.load_scene_now(scene);

            // The warm-up is a fifth of the benchmark, at most one second, and comes on top of it:
            // 2 s asked for means 2.4 s run, 10 s means 11 s.
            BenchTotals bench;
            const double warm_up =
                o.bench_seconds > 0.0 ? std::min(1.0, o.bench_seconds * 0.2) : 0.0;
            auto started = Clock::now(), last = started;
            int frames = 0;
            while (!engine.quit_requested()) {
                auto now = Clock::now();
                // With a fixed step, how fast the machine draws does not change the game time a
                // screenshot shows.
                float dt = !o.screenshot.empty() ? 1.0f / 60.0f
                                                 : std::chrono::duration<float>(now - last).count();
                last = now;
                // The timer ends every physics step, so it goes after every
                // system the step hooks may have added.
                engine.remove_system(&system.timer());
                engine.add_system(&system.timer());
                system.begin_frame();
                engine.step(dt);
                ++frames;
                // Tested after the step, so --frames 1 captures the first frame. A quit request
                // before the count is reached ends the run without a file.
                if (!o.screenshot.empty() && frames >= o.frames) {
                    int w = 0, h = 0;
                    auto pixels = system.capture(w, h);
                    PngWriter::write(o.screenshot, w, h, pixels);
                    std::printf("wrote %s (%dx%d, %d frames)\n", o.screenshot.c_str(), w, h,
                                frames);
                    break;
                }
                if (o.bench_seconds > 0.0) {
                    double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
                    // elapsed is taken after the step, so the frame that crosses the warm-up mark
                    // counts whole. The end test comes second, so the last frame counts too and
                    // print_bench() gets at least one.
                    if (elapsed >= warm_up) {
                        const FrameTimes& t = system.last_times();
                        ++bench.frames;
                        bench.sum.update_ms += t.update_ms;
                        bench.sum.physics_ms += t.physics_ms;
                        bench.sum.render_ms += t.render_ms;
                        bench.sum.frame_ms += t.frame_ms;
                        bench.frame_ms.push_back(t.frame_ms);
                        bench.seconds += t.frame_ms / 1000.0;
                    }
                    if (elapsed >= o.bench_seconds + warm_up) {
                        int w = 0, h = 0;
                        window.drawable_size(w, h);
                        std::string drawn = system.draw_summary();
                        // Newlines would break up the single line that print_bench() writes for
                        // the summary.
                        std::replace(drawn.begin(), drawn.end(), '\n', ';');
                        print_bench(bench, scene, w, h, window.renderer_name(), drawn);
                        break;
                    }
                }
            }
            engine.emit("end", {{"frames", engine.time_state().frame_count},
                                {"reason", engine.quit_requested() ? "quit" : "done"}});
            // These are locals whose addresses the engine was given, so they are taken out before
            // the block destroys them.
            engine.remove_system(&script);
            engine.remove_system(&system.timer());
            engine.remove_system(&system);
        }
    } catch (const std::exception& e) {
        std::cerr << "skyduel: " << e.what() << "\n";
        code = 2;
    }
    // Stands after the try, so the window is already destroyed here, on success and failure alike.
    SDL_Quit();
    return code;
}

}  // namespace render
