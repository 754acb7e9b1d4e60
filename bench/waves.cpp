// A whole wave-survival battle, headless: the pilot bot flies an
// invulnerable jet through all twenty waves of "1MODES_SCENE". Reported as
// simulated seconds per wall-clock second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "BenchSupport.h"
#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "bot/PilotBot.h"
#include "bot/PlayerInvulnerability.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/OnlineServices.h"
#include "runtime/ui/InterfaceTypes.h"

namespace {

// Each iteration sets up a store, the two bot systems and an engine, then steps fixed frames until
// the engine asks to quit or its clock reaches the limit. A listener keeps the latest wave number,
// which together with the game manager's state decides whether the battle counts.
constexpr float kFrame = 1.0f / 60.0f;
// About 864000 frames of kFrame.
constexpr double kLimit = 14400.0;  // simulated seconds; a battle that runs longer is a failure

void BM_TwentyWaveBattle(benchmark::State& state) {
    const bench::BenchDataFolder folder("waves");
    const std::filesystem::path& data = folder.path();
    runtime::OnlineServices::set_embedded_backend(nullptr);
    runtime::Registry registry;
    game::register_types(registry);
    runtime::EngineOptions options;
    options.registry = &registry;

    double simulated = 0.0, wall = 0.0;
    int waves = 0;
    bool finished = true;
    for (auto _ : state) {
        runtime::KeyValueStore store(data / "store.db");
        store.set_int("mode", 0);
        // Declared before the engine, which is given pointers to both, so they are destroyed after
        // it.
        game::PilotBot pilot;
        game::PlayerInvulnerability shield;
        runtime::Engine engine(options);
        engine.set_store(&store);
        runtime::start_interface_services(engine);
        engine.events().add_listener([&waves](const runtime::event_json& e) {
            // An event without a "type" reads as an empty string and is passed over.
            if (e.value("type", "") == "wave") waves = e.value("wave", 0);
        });
        engine.add_system(&pilot);
        engine.add_system(&shield);

        // The clock starts after the set-up, so wall time covers loading the scene and stepping.
        const auto start = std::chrono::steady_clock::now();
        engine.load_scene_now("1MODES_SCENE");
        while (!engine.quit_requested() && engine.time_state().time < kLimit) engine.step(kFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += engine.time_state().time;
        auto* manager = MAINCONTROLLER::GAME_MANAGER::instance.get();
        // One failed battle keeps this false for the whole run; reaching the time limit without a
        // game over fails too.
        finished = finished && manager && manager->gameover_started() && waves == 20;
        engine.remove_system(&shield);
        engine.remove_system(&pilot);
    }
    if (!finished) state.SkipWithError("the battle did not end after wave 20");
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    // For example, 1200 simulated seconds in 4 wall seconds give 300.
    state.counters["sim_per_wall"] = wall > 0.0 ? simulated / wall : 0.0;
    state.counters["waves"] = waves;
}

BENCHMARK(BM_TwentyWaveBattle)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
