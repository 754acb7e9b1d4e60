// Cost of one physics step in a battle-sized scene: a height-field terrain,
// 60 aircraft-sized compound bodies and 400 small fast projectiles in flight.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Random.h"
#include "runtime/Registry.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/PhysicsTypes.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/SphereCollider.h"

namespace {

using namespace runtime;

constexpr float kStep = 0.02f;
constexpr float kArea = 4000.0f;     // the terrain is kArea x kArea metres
constexpr int kSamples = 129;        // per side
constexpr int kProjectileLife = 75;  // steps (1.5 s)

// The scene both benchmarks run on. Aircraft are created before projectiles because fire()
// launches each shot from one of them. The engine is declared after the registry and assets it
// points at, so it is destroyed before them.
struct Battle {
    Registry registry;
    bench::BenchAssets assets;
    std::unique_ptr<Engine> engine;
    std::vector<Rigidbody*> aircraft;
    std::vector<Rigidbody*> projectiles;
    // Steps since the last launch, index for index with projectiles.
    std::vector<int> age;
    std::uint64_t steps = 0;

    Battle(int aircraft_count, int projectile_count) {
        register_physics_types(registry);
        EngineOptions options;
        options.asset_dir = assets.root();
        options.registry = &registry;
        options.fixed_delta_time = kStep;
        engine = std::make_unique<Engine>(options);
        engine->load_scene_now("Bench");

        bench::add_rolling_hills(*engine, kArea, kSamples, 60.0f);

        for (int i = 0; i < aircraft_count; ++i) {
            GameObject& jet = engine->create_object("Jet" + std::to_string(i));
            // The jet stays inactive until its colliders, child objects and body are all in place,
            // so it enters the scene complete.
            jet.set_active(false);
            jet.transform().set_position(Vector3(Random::range(-1500.0f, 1500.0f),
                                                 Random::range(150.0f, 600.0f),
                                                 Random::range(-1500.0f, 1500.0f)));
            jet.transform().set_rotation(Quaternion::euler(0, Random::range(0.0f, 360.0f), 0));
            // The fuselage box sits on the root, wings and tail on child objects, and the one
            // Rigidbody on the root carries all three. Sixty jets therefore bring 180 boxes.
            jet.add_component<BoxCollider>()->size = Vector3(1.6f, 1.6f, 12.0f);
            GameObject& wings = engine->create_object("Wings", &jet);
            wings.transform().set_local_position(Vector3(0, 0, -1));
            wings.add_component<BoxCollider>()->size = Vector3(11.0f, 0.3f, 3.0f);
            GameObject& tail = engine->create_object("Tail", &jet);
            tail.transform().set_local_position(Vector3(0, 1.5f, -5.5f));
            tail.add_component<BoxCollider>()->size = Vector3(0.3f, 2.5f, 1.5f);
            auto* body = jet.add_component<Rigidbody>();
            body->mass = 12000.0f;
            // With no gravity and no engine thrust, the jets simply coast, slowed a little by
            // drag, and stay in the air without flight code.
            body->useGravity = false;
            body->drag = 0.02f;
            jet.set_active(true);
            // Forward follows the random heading set above, so the jets leave in all directions at
            // 150 m/s.
            body->set_velocity(jet.transform().forward() * 150.0f);
            aircraft.push_back(body);
        }

        for (int i = 0; i < projectile_count; ++i) {
            GameObject& shot = engine->create_object("Shot" + std::to_string(i));
            shot.set_active(false);
            shot.add_component<SphereCollider>()->radius = 0.1f;
            auto* body = shot.add_component<Rigidbody>();
            body->mass = 0.2f;
            shot.set_active(true);
            projectiles.push_back(body);
            age.push_back(i * kProjectileLife / std::max(projectile_count, 1));
            fire(static_cast<std::size_t>(i));
        }
        // One full engine step before any timing, so start-up work of the new objects does not
        // fall in the measured loop.
        engine->step(kStep);
    }

    // Sends a projectile off from the nose of an aircraft, in a spread that
    // sends some of them into the ground.
    void fire(std::size_t i) {
        Rigidbody& shot = *projectiles[i];
        // Shots are shared out in turn: with 60 jets, shots 0, 60 and 120 all leave from jet 0.
        // With no aircraft, as in the projectiles-only case, they start 300 m above the origin in
        // random directions.
        const Rigidbody* from = aircraft.empty() ? nullptr : aircraft[i % aircraft.size()];
        const Vector3 nose = from ? from->transform().forward() : Random::on_unit_sphere();
        // The vertical offset runs from -0.6 to 0.1, so the spread leans downwards. The whole
        // offset is at most about 0.73 long, shorter than the unit nose vector, so the sum cannot
        // be zero when it is normalized.
        Vector3 dir = (nose + Vector3(Random::range(-0.3f, 0.3f), Random::range(-0.6f, 0.1f),
                                      Random::range(-0.3f, 0.3f)))
                          .normalized();
        const Vector3 origin = from ? from->position() : Vector3(0, 300, 0);
        // The jet's boxes all lie within 7 m of its centre, so starting 12 m out keeps the shot
        // from touching its own aircraft.
        shot.transform().set_position(origin + dir * 12.0f);
        // The aircraft's velocity is added, so 400 to 800 m/s is the speed relative to the jet.
        shot.set_velocity((from ? from->velocity() : Vector3::zero()) +
                          dir * Random::range(400.0f, 800.0f));
        // The same body is launched again and again, so spin left from its last flight has to be
        // cleared.
        shot.set_angular_velocity(Vector3::zero());
        age[i] = 0;
    }

    // What the game's code would do between steps: keep the aircraft in the
    // area and re-fire spent projectiles.
    void steer() {
        for (Rigidbody* jet : aircraft) {
            Vector3 p = jet->position();
            // A jet past the limit reappears on the opposite side with its height and velocity
            // kept. From x 1802, z 500 it goes to x -1621.8, z -450. The factor 0.9 puts it well
            // inside 1800, so it is not sent back on the next step, and the limit lies inside the
            // terrain's edge at 2000.
            if (std::fabs(p.x) > 1800.0f || std::fabs(p.z) > 1800.0f) {
                jet->transform().set_position(Vector3(-0.9f * p.x, p.y, -0.9f * p.z));
            }
        }
        for (std::size_t i = 0; i < projectiles.size(); ++i) {
            // Age alone decides: a shot stopped by the ground stays there until its 75th step. The
            // body is reused, so the number of bodies stays constant.
            if (++age[i] >= kProjectileLife) fire(i);
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PhysicsWorld& world = battle.engine->service<PhysicsWorld>();
    Engine& engine = *battle.engine;
    double flying = 0.0;
    for (auto _ : state) {
        battle.steer();
        // Calls the physics world directly instead of engine.step, leaving the rest of a frame out
        // of the figure. The steering above and the speed count below are still inside the timed
        // loop.
        world.on_physics_step(engine, kStep);
        // Adds one for each shot faster than 100 m/s. Shots leave at 250 m/s or more even with the
        // jet's speed against them, so a slower one has been stopped or strongly braked.
        for (Rigidbody* shot : battle.projectiles) flying += shot->speed() > 100.0f;
    }
    state.counters["bodies"] = static_cast<double>(world.body_count());
    // Projectiles still in flight (not yet stopped by the ground), per step.
    state.counters["flying"] = flying / static_cast<double>(state.iterations());
    state.counters["colliders"] = static_cast<double>(world.collider_count());
}
// The arguments are aircraft, then projectiles: the full battle first, then each group alone, to
// show which of them a change in cost comes from.
BENCHMARK(BM_PhysicsStep)
    ->Args({60, 400})
    ->Args({60, 0})
    ->Args({0, 400})
    ->Unit(benchmark::kMicrosecond);

// Rays as the computer pilots cast them: five probes of 300 m per aircraft.
void BM_AvoidanceRays(benchmark::State& state) {
    // The world is not stepped in the timed loop, so every iteration casts the same rays against
    // the same scene.
    Battle battle(60, 400);
    PhysicsWorld& world = battle.engine->service<PhysicsWorld>();
    RaycastHit hit;
    int hits = 0;
    for (auto _ : state) {
        for (Rigidbody* jet : battle.aircraft) {
            const Transform& t = jet->transform();
            // Straight ahead, and 45 degrees up, down, right and left of it.
            const Vector3 probes[] = {t.forward() + t.up(), t.forward() - t.up(), t.forward(),
                                      t.forward() + t.right(), t.forward() - t.right()};
            for (const Vector3& d : probes) {
                // The ray starts 10 m ahead of the centre, beyond the nose at 6 m, so it does not
                // begin inside the jet's own boxes.
                hits += world.raycast(t.position() + t.forward() * 10.0f, d, hit, 300.0f, false);
            }
        }
    }
    // Uses the hit count, so the compiler cannot drop the casts as work without a result.
    benchmark::DoNotOptimize(hits);
    // 60 aircraft with five probes each are 300 rays per iteration; change this number along with
    // either of them.
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_AvoidanceRays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
