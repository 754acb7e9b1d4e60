// Cost of the computer pilots' per-frame decisions: 40 pilots over a
// height-field terrain, each looking up its target tags and casting its five
// obstacle probes (half of them skim the hills, so their probes meet the
// ground), and of a whole frame with their flight models and the physics step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/GameTypes.h"
#include "flight/AIController.h"
#include "flight/FlightSystem.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Random.h"
#include "runtime/Registry.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/Rigidbody.h"

namespace {

using namespace runtime;

constexpr int kPilots = 40;
constexpr float kArea = 4000.0f;  // the terrain is kArea x kArea metres
constexpr int kSamples = 129;     // per side
constexpr float kFrame = 1.0f / 60.0f;

struct Dogfight {
    runtime::Registry registry;
    bench::BenchAssets assets;
    std::unique_ptr<Engine> engine;
    std::vector<Stratoform::AIController*> pilots;
    std::vector<Vector3> start;

    Dogfight() {
        game::register_types(registry);
        Random::init_state(1);
        EngineOptions options;
        options.asset_dir = assets.root();
        options.registry = &registry;
        engine = std::make_unique<Engine>(options);
        engine->load_scene_now("Bench");

        bench::add_rolling_hills(*engine, kArea, kSamples, 120.0f, "Scene");

        // The side they hunt: the player and three wingmen.
        const char* tags[] = {"Player", "friend", "friend", "friend"};
        for (int i = 0; i < 4; ++i) {
            GameObject& o = engine->create_object(std::string("Prey") + std::to_string(i));
            o.set_tag(tags[i]);
            o.transform().set_position(Vector3(-600.0f + 400.0f * i, 400.0f, 300.0f));
        }

        // Every other pilot skims the hills so its probes meet the ground.
        for (int i = 0; i < kPilots; ++i) {
            const float x = -1500.0f + 75.0f * i;
            const float y = (i % 2 == 0) ? 110.0f : 600.0f;
            const Vector3 at(x, y, -800.0f + 40.0f * (i % 7));
            GameObject& jet = engine->create_object("Pilot" + std::to_string(i));
            jet.set_tag("Enemy");
            jet.transform().set_position_and_rotation(at, Quaternion::euler(15, 0, 0));
            auto* body = jet.add_component<Rigidbody>();
            body->useGravity = false;
            jet.add_component<BoxCollider>()->size = Vector3(10, 2.5f, 14);
            jet.add_component<Stratoform::FlightSystem>();
            auto* pilot = jet.add_component<Stratoform::AIController>();
            pilot->TargetTag = {"Player", "friend"};
            pilot->FlyDistance = 100000.0f;
            pilots.push_back(pilot);
            start.push_back(at);
        }
        engine->step(0.0f);  // first-run hooks
        engine->step(kFrame);
    }

    void restart() {
        for (std::size_t i = 0; i < pilots.size(); ++i) {
            GameObject& o = pilots[i]->game_object();
            o.transform().set_position_and_rotation(start[i], Quaternion::euler(15, 0, 0));
        }
    }
};

// The decision step alone, for all pilots: what one frame of AI costs.
void BM_PilotDecisions(benchmark::State& state) {
    Dogfight fight;
    for (auto _ : state) {
        for (Stratoform::AIController* p : fight.pilots) p->onUpdate();
    }
    state.SetItemsProcessed(state.iterations() * kPilots);
    state.counters["pilots"] = kPilots;
    // How many of them found the ground ahead.
    int avoiding = 0;
    for (Stratoform::AIController* p : fight.pilots)
        if (p->avoidDirection() != Vector3::zero()) ++avoiding;
    state.counters["avoiding"] = avoiding;
}
BENCHMARK(BM_PilotDecisions)->Unit(benchmark::kMicrosecond);

// A whole frame: decisions, flight models and the physics step (one or two
// steps of 0.02 s per 1/60 s frame). Pilots are put back every 5 s of play.
void BM_BattleFrame(benchmark::State& state) {
    Dogfight fight;
    int frames = 0;
    for (auto _ : state) {
        fight.engine->step(kFrame);
        if (++frames % 300 == 0) {
            state.PauseTiming();
            fight.restart();
            state.ResumeTiming();
        }
    }
    state.counters["pilots"] = kPilots;
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
