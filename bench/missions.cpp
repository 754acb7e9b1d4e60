// One frame of each scripted mission with everything alive, headless (game
// logic and physics; nothing is drawn). Each mission is played through its
// briefing and its whole spawn schedule, its reinforcement group is called
// in, and every hit-point holder is spared meanwhile, so the timed frames
// carry all its pilots, targets and turrets at once. The heaviest mission's
// figure is the one to watch: it should stay at or below 1 ms.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "flight/AIController.h"
#include "flight/AILook.h"
#include "flight/OtherEnemyManager.h"
#include "modes/Mission.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/OnlineServices.h"
#include "runtime/ui/InterfaceTypes.h"
#include "weapons/DamageManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Past the longest briefing and spawn schedule (mission two's and eight's).
constexpr double kWarmUp = 90.0;

void spare_everyone(runtime::Engine& engine) {
    for (auto* holder : engine.find_objects_of_type<Armament::DamageManager>())
        holder->Invulnerable = true;
}

void BM_MissionFrame(benchmark::State& state) {
    const bench::BenchDataFolder folder("missions");
    const std::filesystem::path& data = folder.path();
    runtime::OnlineServices::set_embedded_backend(nullptr);
    runtime::Registry registry;
    game::register_types(registry);
    const int number = static_cast<int>(state.range(0));
    const std::string scene =
        std::string("MISSION_") + (number < 10 ? "0" : "") + std::to_string(number);
    {
        runtime::KeyValueStore store(data / "store.db");
        store.set_int("mode", 3);
        runtime::EngineOptions options;
        options.registry = &registry;
        runtime::Engine engine(options);
        engine.set_store(&store);
        runtime::start_interface_services(engine);
        engine.load_scene_now(scene);
        while (engine.time_state().time < kWarmUp) {
            engine.step(kFrame);
            spare_everyone(engine);
        }
        auto* mission = engine.find_object_of_type<MAINCONTROLLER::Mission>();
        auto* manager = MAINCONTROLLER::GAME_MANAGER::instance.get();
        if (mission && manager && mission->plan().reinforcement_at >= 0) {
            manager->teamkill = mission->plan().reinforcement_at;
            engine.step(kFrame);
            spare_everyone(engine);
        }
        for (int i = 0; i < 60; ++i) engine.step(kFrame);  // the group settles in

        for (auto _ : state) engine.step(kFrame);

        state.SetLabel(scene);
        state.counters["pilots"] = engine.find_objects_of_type<Stratoform::AIController>().size();
        state.counters["targets"] =
            engine.find_objects_of_type<Stratoform::OtherEnemyManager>().size();
        state.counters["turrets"] = engine.find_objects_of_type<Stratoform::AILook>().size();
        if (manager && manager->gameover_started())
            state.SkipWithError("the mission ended before its frames were timed");
    }
}

BENCHMARK(BM_MissionFrame)
    ->DenseRange(1, 10)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
