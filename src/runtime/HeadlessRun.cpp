/*
 * Turns command-line words into options and plays a scene with them at a fixed frame step, writing
 * events as it goes. parse_headless_options offers words to read_game_option first, which knows
 * the options shared with other ways of playing, and then tries its own. run_headless opens the
 * event output, fills the key-value store, builds the engine over it, routes log lines into the
 * event stream and adds the systems, all before the scene loads. Its locals are declared in order
 * of dependence, so the guards undo their work while the engine still exists. A finished run
 * returns 0; a failed setup or a standard exception returns 2.
 */
#include "runtime/HeadlessRun.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "runtime/DataError.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/ScriptPlayer.h"
#include "runtime/input/InputScriptActions.h"
#include "runtime/services/DataFolder.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/ui/InterfaceTypes.h"

namespace runtime {

const char* headless_usage() {
    return "usage: skyduel --headless [--scene NAME] [--set key=value ...] [--script FILE]\n"
           "                [--seconds N] [--step S] [--seed N] [--events FILE] [--data-dir DIR]\n"
           "  --scene NAME     scene to play (default: the first of the build list)\n"
           "  --set key=value  write a stored key before the scene starts; 3 is an integer,\n"
           "                   0.5 a float, anything else a string\n"
           "  --script FILE    timed actions to play (see README)\n"
           "  --seconds N      game seconds to run (default 10)\n"
           "  --step S         fixed frame step in seconds (default 1/60)\n"
           "  --seed N         seed of the run's random generator (default 1)\n"
           "  --events FILE    write the JSON-lines event log there (default: standard output)\n"
           "  --data-dir DIR   folder of the key-value store (default: SKYDUEL_DATA_DIR or the\n"
           "                   user data folder)\n";
}

bool parse_number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old value would make a good
    // number fail.
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    // The end pointer must reach the terminator, which refuses "12abc". The finite check refuses
    // "inf" and "nan", which strtod accepts. `out` may have been written even when the result is
    // false.
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

SetType classify_set_value(const std::string& value) {
    double number = 0;
    if (!parse_number(value, number)) return SetType::String;
    // The spelling decides, not the value: "3" is an integer, while "3.0" and "1e3" are floats. A
    // whole number outside the 32-bit range, such as 3000000000, also becomes a float.
    bool whole = value.find_first_of(".eE") == std::string::npos;
    if (whole && number >= -2147483648.0 && number <= 2147483647.0) return SetType::Int;
    return SetType::Float;
}

namespace {

// The word after args[i], or null (with the error) when there is none.
const std::string* option_value(const std::vector<std::string>& args, std::size_t& i,
                                const char* what, std::string& error) {
    if (i + 1 >= args.size()) {
        error = args[i] + " needs " + what;
        return nullptr;
    }
    // Moves i onto the value, so the caller's own loop increment then lands on the next option. On
    // failure i stays where it was.
    return &args[++i];
}

}  // namespace

OptionRead read_game_option(const std::vector<std::string>& args, std::size_t& i, GameOptions& o,
                            std::string& error) {
    // Bound to the option word before option_value moves i, so `a` still names the option
    // afterwards.
    const std::string& a = args[i];
    if (a == "--scene" || a == "--data-dir" || a == "--script") {
        auto v = option_value(
            args, i, a == "--scene" ? "a scene name" : (a == "--script" ? "a file" : "a folder"),
            error);
        if (!v) return OptionRead::Bad;
        (a == "--scene" ? o.scene : (a == "--script" ? o.script : o.data_dir)) = *v;
    } else if (a == "--set") {
        auto v = option_value(args, i, "key=value", error);
        if (!v) return OptionRead::Bad;
        auto eq = v->find('=');
        // Splits at the first equals sign: "a=b=c" gives key "a" and value "b=c". "k=" stores an
        // empty value, while "=v" is refused for its empty key.
        if (eq == std::string::npos || eq == 0) {
            error = "--set needs key=value, got \"" + *v + "\"";
            return OptionRead::Bad;
        }
        o.sets.emplace_back(v->substr(0, eq), v->substr(eq + 1));
    } else if (a == "--seed") {
        auto v = option_value(args, i, "a number", error);
        if (!v) return OptionRead::Bad;
        double n = 0;
        // The number is read as a double, so whole values are recognised by comparison with their
        // floor. The upper limit lies just below 2^64 (about 1.845e19), which keeps the cast to 64
        // bits in range.
        if (!parse_number(*v, n) || n < 0 || n != std::floor(n) || n > 1.8e19) {
            error = "--seed needs a whole number, got \"" + *v + "\"";
            return OptionRead::Bad;
        }
        o.seed = static_cast<std::uint64_t>(n);
    } else {
        return OptionRead::NotThisOne;
    }
    return OptionRead::Read;
}

std::optional<HeadlessOptions> parse_headless_options(const std::vector<std::string>& args,
                                                      std::string& error) {
    HeadlessOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") continue;
        // Bad has already filled `error`, Read has consumed the option and its value, and
        // NotThisOne leaves i untouched for the checks below.
        OptionRead shared = read_game_option(args, i, o, error);
        if (shared == OptionRead::Bad) return std::nullopt;
        if (shared == OptionRead::Read) continue;
        if (a == "--events") {
            auto v = option_value(args, i, "a file", error);
            if (!v) return std::nullopt;
            o.events = *v;
        } else if (a == "--seconds" || a == "--step") {
            auto v = option_value(args, i, "a number", error);
            if (!v) return std::nullopt;
            double n = 0;
            // Zero is accepted for --seconds, but --step must be above 0 and at most 1.
            if (!parse_number(*v, n) || n < 0 || (a == "--step" && (n <= 0 || n > 1))) {
                error = a + " needs a positive number, got \"" + *v + "\"";
                return std::nullopt;
            }
            if (a == "--seconds") o.seconds = n;
            if (a == "--step") o.step = static_cast<float>(n);
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

int run_headless(const HeadlessOptions& options) {
    std::ofstream file_out;
    std::ostream* out = &std::cout;
    if (!options.events.empty()) {
        // Opened before anything else is set up, so an unwritable path ends the run before the
        // store is touched. An existing log is overwritten.
        file_out.open(options.events, std::ios::trunc);
        if (!file_out) {
            std::cerr << "skyduel: cannot write the event log to " << options.events << "\n";
            return 2;
        }
        out = &file_out;
    }

    try {
        // The folder is handed over only through this variable, so it must be set before
        // default_file is called on the next line.
        if (!options.data_dir.empty()) setenv("SKYDUEL_DATA_DIR", options.data_dir.c_str(), 1);
        // Declared before the engine, which is given a pointer to it, so the store is destroyed
        // after the engine.
        KeyValueStore store(KeyValueStore::default_file());
        for (const auto& [key, value] : options.sets) {
            switch (classify_set_value(value)) {
                case SetType::Int:
                    store.set_int(key, std::stoi(value));
                    break;
                case SetType::Float:
                    store.set_float(key, std::stof(value));
                    break;
                case SetType::String:
                    store.set_string(key, value);
                    break;
            }
        }

        EngineOptions engine_options;
        engine_options.seed = options.seed;
        Engine engine(engine_options);
        engine.set_store(&store);
        engine.events().set_output(out);
        start_interface_services(engine);

        // Log lines join the event log; lines from other threads are handed
        // to the main loop so the log stays in order and single-threaded.
        const auto main_thread = std::this_thread::get_id();
        Log::set_echo_to_stderr(false);
        auto sink = Log::add_sink([&engine, main_thread](LogLevel level, std::string_view line) {
            // The line is copied into the fields because the view is only good during the call,
            // while a posted event is emitted later.
            event_json fields = {{"level", to_string(level)}, {"line", std::string(line)}};
            if (std::this_thread::get_id() == main_thread) {
                engine.emit("log", std::move(fields));
            } else {
                engine.main_queue().post([&engine, fields = std::move(fields)]() mutable {
                    engine.emit("log", std::move(fields));
                });
            }
        });
        // Runs on return and on an exception alike. The sink refers to the engine, so it must be
        // gone before the engine is destroyed.
        struct SinkGuard {
            Log::SinkId id;
            ~SinkGuard() {
                Log::remove_sink(id);
                Log::set_echo_to_stderr(true);
            }
        } guard{sink};

        ScriptPlayer script;
        register_input_script_actions(script);
        if (!options.script.empty()) {
            script.load_file(options.script);
            engine.add_system(&script);
        }
        for (EngineSystem* system : options.systems) engine.add_system(system);
        // The systems belong to the caller, so they are taken out of the engine on every way out
        // of this block, last added first.
        struct SystemsGuard {
            Engine& engine;
            const std::vector<EngineSystem*>& systems;
            ~SystemsGuard() {
                for (auto it = systems.rbegin(); it != systems.rend(); ++it)
                    engine.remove_system(*it);
            }
        } systems_guard{engine, options.systems};

        std::string scene = options.scene;
        if (scene.empty()) {
            if (engine.build_list().empty()) {
                std::cerr << "skyduel: the build list has no scenes\n";
                return 2;
            }
            scene = engine.build_list().front();
        }
        event_json start = {{"scene", scene},
                            {"seed", options.seed},
                            {"step", std::round(options.step * 1e6) / 1e6},
                            {"seconds", options.seconds}};
        // Applied after the built-in fields, so a caller's field with the same key replaces the
        // value set above.
        for (const auto& [key, value] : options.start_fields.items()) start[key] = value;
        // Emitted before loading, so it precedes the events that the scene's own start-up causes.
        engine.emit("start", std::move(start));
        engine.load_scene_now(scene);
        engine.run_for(options.seconds, options.step);
        engine.emit("end", {{"frames", engine.time_state().frame_count},
                            {"reason", engine.quit_requested() ? "quit" : "time"}});
        engine.remove_system(&script);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "skyduel: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace runtime
