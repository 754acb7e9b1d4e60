// Cost of one battle frame (game logic and one physics step on one core)
// with 300 projectiles in flight through the pool and 40 hit-point holders
// taking hits: cannon rounds and seeking rockets from the game's own
// templates, re-fired as they hit or expire.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "app/GameTypes.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Registry.h"
#include "runtime/Template.h"
#include "runtime/physics/SphereCollider.h"
#include "runtime/services/MarkerService.h"
#include "runtime/ui/InterfaceTypes.h"
#include "weapons/DamageBase.h"
#include "weapons/DamageManager.h"
#include "weapons/EnemyDead.h"
#include "weapons/ObjectPool.h"
#include "weapons/ObjectPoolManager.h"
#include "weapons/WeaponBase.h"
#include "weapons/WeaponSystem.h"
#include "weapons/WeaponSystemManager.h"

namespace {

using namespace runtime;

constexpr int kProjectiles = 300;
constexpr int kRocketEvery = 5;  // one in five is a seeking rocket
constexpr int kHolders = 40;
constexpr float kStep = 0.02f;  // one physics step per frame

// The fight that is timed: fixed targets, and a set of shot slots that frame() keeps filled.
// Members are destroyed in reverse order, so the engine goes before the registry and the asset
// folder it was given; keep it declared after them.
struct Battle {
    runtime::Registry registry;
    // True links in the game's resources folder, which the two weapon templates below are loaded
    // from.
    bench::BenchAssets assets{true};
    std::unique_ptr<Engine> engine;
    std::shared_ptr<const Template> shell, rocket;
    std::vector<GameObject*> holders;
    // One entry per projectile slot, holding the pool component of the shot last fired from it. An
    // entry is empty until its first shot.
    std::vector<Ref<Armament::ObjectPool>> shots;
    GameObject* gunner = nullptr;

    Battle() {
        Log::set_echo_to_stderr(false);
        game::register_types(registry);
        EngineOptions o;
        o.asset_dir = assets.root();
        o.registry = &registry;
        engine = std::make_unique<Engine>(o);
        start_interface_services(*engine);
        engine->load_scene_now("Bench");
        shell = engine->resources().load<Template>("Weapons/CannonShell");
        rocket = engine->resources().load<Template>("Weapons/Rocket");

        GameObject& radar = engine->create_object("RadarManager");
        radar.add_component<MarkerService>()->indicators.resize(3);
        GameObject& pool = engine->create_object("WeaponSystem");
        pool.add_component<Armament::ObjectPoolManager>();
        pool.add_component<Armament::WeaponSystemManager>();
        gunner = &engine->create_object("Gunner");

        // A fixed seed gives the same holder positions and the same sequence of random draws on
        // each run, so timings can be compared.
        Random::init_state(7);
        for (int i = 0; i < kHolders; ++i) {
            GameObject& h = engine->create_object("Holder");
            h.set_tag("Enemy");
            h.transform().set_position({Random::range(-400.0f, 400.0f),
                                        Random::range(50.0f, 150.0f),
                                        Random::range(600.0f, 900.0f)});
            h.add_component<SphereCollider>()->radius = 6.0f;
            h.add_component<Armament::DamageManager>()->HP = 1
                                                             << 30;  // they stay for the whole run
            h.add_component<Armament::EnemyDead>();
            holders.push_back(&h);
        }
        // All slots start empty, so the first warm-up frame fires all 300.
        shots.resize(kProjectiles);
        // 120 steps of 0.02 s are 2.4 s of battle before any timing starts.
        for (int i = 0; i < 120; ++i) frame();  // the pool and the flights reach their steady state
    }

    // Sends a new shot from a random point towards a random holder and records it in the slot. The
    // slot number decides the kind, so the mix stays the same however often slots are re-fired: of
    // 300 slots, the 60 divisible by five carry rockets and 240 carry shells.
    void fire(std::size_t slot) {
        GameObject* at = holders[static_cast<std::size_t>(Random::range(0, kHolders))];
        Vector3 from(Random::range(-400.0f, 400.0f), 100.0f, Random::range(0.0f, 200.0f));
        // Holders are placed at z 600 to 900 and shots start at z 0 to 200, so this vector reaches
        // at least 400 m forward and is never zero when it is turned into a rotation.
        Vector3 aim = at->transform().position() - from;
        const bool seeking = slot % kRocketEvery == 0;
        GameObject* shot = Armament::WeaponSystem::Spawn(seeking ? *rocket : *shell, from,
                                                         Quaternion::look_rotation(aim));
        // The slot is left as it was, so frame() finds it still spent and tries again next time.
        if (!shot) return;
        // Set at each firing, after the spawn, on every weapon part and on the damage part, so the
        // whole shot belongs to the same gunner.
        for (auto* part : shot->get_components<Armament::WeaponBase>()) part->Owner = gunner;
        if (auto* damage = shot->get_component<Armament::DamageBase>()) damage->Owner = gunner;
        shots[slot] = shot->get_component<Armament::ObjectPool>();
    }

    // Refills spent slots first and steps afterwards, so the step runs with as many shots in
    // flight as could be spawned. Both the re-firing and the step are in the timed cost.
    void frame() {
        for (std::size_t i = 0; i < shots.size(); ++i) {
            Armament::ObjectPool* p = shots[i].get();
            // Covers a slot never filled, a shot that no longer exists and one whose pool
            // component is no longer active.
            if (!p || !p->Active) fire(i);
        }
        engine->step(kStep);
    }
};

void BM_CombatFrame(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) battle.frame();
    int live = 0;
    // Counted after the last step and before any refill, so shots that ended in that step are
    // missing and the figure can be under 300.
    for (const auto& s : battle.shots) live += s && s->Active ? 1 : 0;
    state.counters["projectiles"] = live;
    state.counters["holders"] = kHolders;
}
BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
