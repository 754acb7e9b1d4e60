/*
 * Sets up one run of the game from its options, starts it and tells its loop when to end. The
 * constructor opens the event log and the store, builds the engine around them, loads the script
 * and finally sends log lines into the event log. start() then adds the optional systems, emits
 * the "start" event and loads the scene; out_of_time() and finish() serve the end of the run. The
 * engine holds plain pointers to the store, the event stream and the systems, so the destructor
 * unhooks the systems and the log sink while the engine still exists.
 */
#include "app/GameRun.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <stdexcept>
#include <thread>

#include "runtime/Log.h"
#include "runtime/input/InputScriptActions.h"
#include "runtime/services/DataFolder.h"
#include "runtime/ui/InterfaceTypes.h"

namespace app {

namespace {

using MAINCONTROLLER::KeyForm;
using runtime::json;

// Only a window run changes the settings; a headless one keeps the bot's own default for ending
// after game over.
game::PilotBot::Settings bot_settings(const RunOptions& o) {
    game::PilotBot::Settings s;
    // The window's attract mode plays on; AttractLoop starts the battle again.
    if (!o.headless) s.quit_after_gameover = -1.0;
    return s;
}

// A script's "set" holds the same checks as --set: the key's declared type
// and range.
void set_checked(runtime::Engine& engine, const json& step) {
    runtime::KeyValueStore* store = engine.store();
    if (!store) throw std::invalid_argument("no key-value store in this run");
    auto key_field = step.find("key");
    // The field's type is tested before get(), which would otherwise throw the JSON library's own
    // error instead of this message.
    if (key_field == step.end() || !key_field->is_string())
        throw std::invalid_argument("needs a string \"key\"");
    const std::string key = key_field->get<std::string>();
    const KeyForm* form = MAINCONTROLLER::find_key_form(key);
    if (!form) throw std::invalid_argument("the game stores no key \"" + key + "\"");
    auto value = step.find("value");
    bool fits = false;
    if (value != step.end()) {
        if (form->type == KeyForm::Type::String) {
            fits = value->is_string() && form->allows(value->get<std::string>());
        } else if (value->is_number()) {
            // A float key takes 2 as well as 2.5. Any other numeric key needs a JSON integer, so
            // even 2.0 is refused. The range is checked on the double, before the value is
            // narrowed for the store.
            fits = (form->type == KeyForm::Type::Float || value->is_number_integer()) &&
                   form->allows(value->get<double>());
        }
    }
    if (!fits)
        throw std::invalid_argument("\"" + key + "\" holds " + form->expected() + ", not " +
                                    (value == step.end() ? "nothing" : value->dump()));
    if (form->type == KeyForm::Type::Int) store->set_int(key, value->get<int>());
    if (form->type == KeyForm::Type::Float) store->set_float(key, value->get<float>());
    if (form->type == KeyForm::Type::String) store->set_string(key, value->get<std::string>());
}

}  // namespace

// The order matters: settings are written before the engine exists, so nothing in it can see the
// old values, and the "set" action is registered before the script that may use it is loaded.
// Without --seed a window run draws a random seed and a headless one leaves seed_ as it was
// declared.
GameRun::GameRun(const RunOptions& options) : options_(options), pilot_(bot_settings(options)) {
    if (options_.seed) {
        seed_ = *options_.seed;
    } else if (!options_.headless) {
        seed_ = std::random_device{}();
        random_seed_ = true;
    }
    open_event_log();
    data_folder_ = runtime::data_folder(options_.data_dir);
    store_ = std::make_unique<runtime::KeyValueStore>(data_folder_ / "store.db");
    for (const auto& [key, value] : options_.sets)
        MAINCONTROLLER::write_stored_value(*store_, key, value);

    runtime::EngineOptions engine_options;
    engine_options.seed = seed_;
    engine_ = std::make_unique<runtime::Engine>(engine_options);
    engine_->set_store(store_.get());
    runtime::DataFolder::set(*engine_, data_folder_);
    engine_->events().set_output(event_out_);
    runtime::start_interface_services(*engine_);

    runtime::register_input_script_actions(script_);
    script_.add_action("set", set_checked);
    if (!options_.script.empty()) script_.load_file(options_.script);
    // Last: nothing after it may throw, since the sink refers to the engine.
    route_log_lines();
}

// Systems go in the reverse of the order they were added. The sink holds a reference to the
// engine, so it must be gone before the members are destroyed, which happens after this body.
GameRun::~GameRun() {
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) engine_->remove_system(*it);
    if (sink_) runtime::Log::remove_sink(sink_);
    runtime::Log::set_echo_to_stderr(true);
    runtime::Log::set_debug(debug_before_);
}

// Leaves event_out_ null for a window run without --events, which route_log_lines() takes as "no
// event log". An existing file is emptied, and one that cannot be opened stops the run.
void GameRun::open_event_log() {
    if (options_.events.empty()) {
        // Headless runs print the event log; the window writes one only when asked.
        if (options_.headless) event_out_ = &std::cout;
        return;
    }
    event_file_.open(options_.events, std::ios::trunc);
    if (!event_file_) throw std::runtime_error("cannot write the event log to " + options_.events);
    event_out_ = &event_file_;
}

void GameRun::route_log_lines() {
    // Log lines join the event log; lines from other threads are handed to the
    // main loop so the log stays in order and single-threaded. The window
    // without an event log shows them on standard error.
    const auto main_thread = std::this_thread::get_id();
    // The lambda copies these values, and the thread that constructs the GameRun counts as the
    // main one. A window run with --events writes each line to both places.
    const runtime::LogLevel least = options_.log_level;
    const bool to_events = event_out_ != nullptr;
    const bool to_stderr = !options_.headless;
    runtime::Engine& engine = *engine_;
    debug_before_ = runtime::Log::debug_enabled();
    runtime::Log::set_debug(least == runtime::LogLevel::Debug);
    runtime::Log::set_echo_to_stderr(false);
    sink_ = runtime::Log::add_sink([&engine, main_thread, least, to_events, to_stderr](
                                       runtime::LogLevel level, std::string_view line) {
        if (level < least) return;
        if (to_stderr) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        if (!to_events) return;
        // The line is copied into a string because the view need not outlive this call, while a
        // posted event is emitted later.
        runtime::event_json fields = {{"level", runtime::to_string(level)},
                                      {"line", std::string(line)}};
        if (std::this_thread::get_id() == main_thread) {
            engine.emit("log", std::move(fields));
        } else {
            engine.main_queue().post([&engine, fields = std::move(fields)]() mutable {
                engine.emit("log", std::move(fields));
            });
        }
    });
}

// Call it once, after construction. An entry in `fields` replaces a standard field of the same
// name, since it is copied in last.
void GameRun::start(runtime::event_json fields) {
    if (!options_.script.empty()) systems_.push_back(&script_);
    if (options_.bot) systems_.push_back(&pilot_);
    if (options_.bot && !options_.headless) systems_.push_back(&attract_);
    if (options_.invulnerable) systems_.push_back(&shield_);
    for (runtime::EngineSystem* system : systems_) engine_->add_system(system);

    scene_ = options_.scene;
    if (scene_.empty()) {
        if (engine_->build_list().empty()) throw std::runtime_error("the build list has no scenes");
        scene_ = engine_->build_list().front();
    }
    runtime::event_json start = {{"scene", scene_}, {"seed", seed_}};
    if (options_.headless) {
        // Rounds to six decimals so the log shows 0.016667 for 1/60 rather than the long tail of a
        // float.
        start["step"] = std::round(options_.step * 1e6) / 1e6;
        start["seconds"] = options_.seconds.value_or(10.0);
    } else if (options_.seconds) {
        start["seconds"] = *options_.seconds;
    }
    if (options_.bot || options_.invulnerable) {
        start["bot"] = options_.bot;
        start["invulnerable"] = options_.invulnerable;
    }
    for (const auto& [key, value] : fields.items()) start[key] = value;
    // Emitted before the scene loads, so "start" precedes whatever loading writes to the log.
    engine_->emit("start", std::move(start));
    if (random_seed_) {
        const std::string n = std::to_string(seed_);
        runtime::Log::info("Random seed " + n + " (--seed " + n + " plays this run again)");
    }
    engine_->load_scene_now(scene_);
}

// A negative limit means no end, the default in the window; a limit of 0 is reached at once. The
// small tolerance keeps a sum of frame steps that lands a hair below the limit from costing one
// more frame. Unscaled time is used, so slowing or pausing the game's clock does not lengthen the
// run.
bool GameRun::out_of_time() const {
    const double seconds = options_.seconds.value_or(options_.headless ? 10.0 : -1.0);
    return seconds >= 0.0 && engine_->time_state().unscaled_time >= seconds - 1e-9;
}

// A quit requested from the engine outranks the caller's reason, so the log says "quit" even when
// time ran out on the same frame.
void GameRun::finish(std::string_view reason) {
    engine_->emit("end", {{"frames", engine_->time_state().frame_count},
                          {"reason", engine_->quit_requested() ? "quit" : std::string(reason)}});
}

}  // namespace app
