#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string_view>

#include "app/RunOptions.h"
#include "bot/AttractLoop.h"
#include "bot/PilotBot.h"
#include "bot/PlayerInvulnerability.h"
#include "runtime/Engine.h"
#include "runtime/EventLog.h"
#include "runtime/ScriptPlayer.h"
#include "runtime/services/KeyValueStore.h"

namespace app {

// One run of the game, the part the headless runner and the window share:
// the event log and the log lines at the chosen level, the key-value store
// in the data folder with the command line's settings written, the engine
// with the run's seed, the script, the pilot bot and test-run
// invulnerability, the first scene and the "start" and "end" events. The
// driver owns the frame loop; its own systems (the window's) go into the
// engine before start().
class GameRun {
  public:
    // Throws std::runtime_error (DataError, StoreError) naming what failed;
    // nothing is written to the store before the event log and the store
    // have opened.
    explicit GameRun(const RunOptions& options);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    runtime::Engine& engine() { return *engine_; }
    std::uint64_t seed() const { return seed_; }
    const std::filesystem::path& data_folder() const { return data_folder_; }
    // The first scene, once started.
    const std::string& scene() const { return scene_; }

    // Adds the script, the bot and invulnerability after the driver's
    // systems, writes "start" (the run's fields and `fields`) and loads the
    // first scene.
    void start(runtime::event_json fields = runtime::event_json::object());
    // The game time --seconds gives has passed.
    bool out_of_time() const;
    // Writes "end": `reason`, or "quit" when the game asked to quit.
    void finish(std::string_view reason);

  private:
    void open_event_log();
    void route_log_lines();

    RunOptions options_;
    std::uint64_t seed_ = 1;
    bool random_seed_ = false;
    std::filesystem::path data_folder_;
    std::string scene_;
    std::ofstream event_file_;
    std::ostream* event_out_ = nullptr;
    std::unique_ptr<runtime::KeyValueStore> store_;
    // Systems are declared before the engine so that they outlive it.
    runtime::ScriptPlayer script_;
    game::PilotBot pilot_;
    game::AttractLoop attract_;
    game::PlayerInvulnerability shield_;
    std::vector<runtime::EngineSystem*> systems_;  // added by start()
    std::unique_ptr<runtime::Engine> engine_;
    runtime::Log::SinkId sink_ = 0;
    bool debug_before_ = false;
};

}  // namespace app
