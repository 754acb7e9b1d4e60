/*
 * Plays the spawners, a pushed rigid body and a key-driven box from small JSON scenes, and checks
 * what has happened after a stretch of simulated time. scene() writes the scene file, starts the
 * engine on it and turns on event recording; a test then finds its objects by name or path and
 * steps the engine. Enemies are counted by their tag alone, so a spawned drone and an object
 * placed in the scene weigh the same. The push and key tests borrow the fixture for scene() and
 * run once per parameter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/GameTypes.h"
#include "flight/AddForce.h"
#include "flight/BasicController.h"
#include "flight/EnemySpawner.h"
#include "flight/Spawner.h"
#include "flight/waveobject.h"
#include "modes/wave_manager.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/input/InputState.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/services/MarkerService.h"

namespace {

using runtime::Engine;
using runtime::GameObject;
using runtime::Vector3;
using Stratoform::waveobject;

// Seconds per frame. The frame counts and time limits below rest on it: 10 frames make one
// simulated second.
constexpr float kFrame = 0.1f;

// A stand-in enemy: the spawner gives it its tag.
const char* kDrone = R"({"object": {"name": "Drone"}})";

class SpawnerTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        game::register_types(registry);
        assets.write("resources/Scratch/Drone.json", kDrone);
    }
    // `objects` is the inside of a JSON array: one or more objects joined by commas, without the
    // brackets. The helpers below need the engine started here.
    Engine& scene(const std::string& objects) {
        assets.write("scenes/Spawn.json", "{\"objects\": [" + objects + "]}");
        Engine& e = start({"Spawn"});
        e.events().set_recording(true);
        return e;
    }
    // Searches again on each call. A list kept from before a kill can still hold the dead object,
    // so the tests ask anew.
    std::vector<GameObject*> enemies() const { return engine->find_all_with_tag("Enemy"); }
    // Runs frames until `done` holds; false when it never does within `seconds`.
    bool run_until(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            engine->step(kFrame);
        }
        // The loop tests before each step, so this last look catches a condition met by the final
        // frame. A limit of 4.0 allows 40 steps.
        return done();
    }
    // Gone at the end of the next frame; the spawners see it the frame after.
    void kill(GameObject* o) {
        engine->destroy(o);
        engine->run_frames(2, kFrame);
    }
};

// One wave of two, run by a wave manager that has nothing after it.
const char* kWaveOfTwo = R"(
  {"name": "Waves", "components": [{"type": "MAINCONTROLLER::wave_manager",
                                    "fields": {"wave": ["@/Waves/Wave1"]}}],
   "children": [
     {"name": "Wave1", "active": false, "transform": {"position": [100, 450, -50]},
      "components": [{"type": "Stratoform::waveobject", "fields": {
        "Objectman": ["res:Scratch/Drone"], "enemyCount": 2, "timeSpawn": 3,
        "wavemanagerscript": "@/Waves#MAINCONTROLLER::wave_manager"}}]}]})";

TEST_F(SpawnerTest, AWaveKilledPieceByPieceKeepsSpawningUntilTwoWereAliveTogether) {
    scene(kWaveOfTwo);
    engine->step(kFrame);
    GameObject* wave = engine->find("/Waves/Wave1");
    ASSERT_TRUE(wave->active_self());
    auto* spawner = wave->get_component<waveobject>();

    // The first drone is due after timeSpawn, 3 s, so 4 s is enough for one and too short for two.
    ASSERT_TRUE(run_until([&] { return enemies().size() == 1; }, 4.0));
    EXPECT_EQ(enemies()[0]->name(), "Drone");
    EXPECT_EQ(spawner->testerr, 1);
    kill(enemies()[0]);  // before the second one arrives
    EXPECT_TRUE(wave->active_self()) << "the wave ended with only one of two spawned";
    // `tester` stays 0 until two enemies have been alive at once; the number spawned so far does
    // not set it.
    EXPECT_EQ(spawner->tester, 0);

    // The kill left nobody alive, so two more drones must come, 3 s apart. The wave of two
    // therefore spawns three in all.
    ASSERT_TRUE(run_until([&] { return enemies().size() == 2; }, 10.0));
    // The spawner needs a frame after the second drone appears to count it and set `tester`.
    engine->step(kFrame);
    EXPECT_EQ(spawner->tester, 1);
    EXPECT_TRUE(wave->active_self());

    // Complete: nothing more spawns while the last two die one by one.
    kill(enemies()[0]);
    // Longer than the 3 s between spawns, so a spawn still pending would show up here.
    engine->run_for(5.0, kFrame);
    EXPECT_EQ(enemies().size(), 1u);
    EXPECT_TRUE(wave->active_self());
    kill(enemies()[0]);
    EXPECT_FALSE(wave->active_self());
    // One event announces wave 1 with its size. The other carries number 2 and comes once that
    // wave is over, though the manager's list holds a single wave.
    auto waves = engine->events().recorded_of_type("wave");
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_EQ(waves[0]["wave"], 1);
    EXPECT_EQ(waves[0]["enemies"], 2);
    EXPECT_EQ(waves[1]["wave"], 2);
    // Switched off, it spawns no more and reports nothing more.
    engine->run_for(10.0, kFrame);
    EXPECT_TRUE(enemies().empty());
    EXPECT_EQ(engine->events().recorded_of_type("wave").size(), 2u);
}

TEST_F(SpawnerTest, EnemiesOfTheTagFromElsewhereCountTowardTheWave) {
    scene(std::string(R"({"name": "Ace", "tag": "Enemy"}, {"name": "Bandit", "tag": "Enemy"},)") +
          kWaveOfTwo);
    engine->step(kFrame);
    auto* spawner = engine->find("/Waves/Wave1")->get_component<waveobject>();
    engine->run_for(10.0, kFrame);
    // Ace and Bandit already make two alive, which completes the wave at the start; `testerr`
    // stays 0 because no drone was spawned.
    EXPECT_EQ(spawner->tester, 1);
    EXPECT_EQ(spawner->testerr, 0);
    EXPECT_EQ(enemies().size(), 2u);  // nothing spawned
}

TEST_F(SpawnerTest, SpawnsScatterOnATwentyByTwentyGridOfWholeOffsetsNeverAtPlusTen) {
    scene(R"({"name": "Wave", "transform": {"position": [100, 450, -50]},
              "components": [{"type": "Stratoform::waveobject", "fields": {
                "Objectman": ["res:Scratch/Drone"], "enemyCount": 100000, "timeSpawn": 0}}]})");
    // 2000 frames with no wait between spawns. The count of 100000 is far out of reach, so the
    // wave cannot complete and stop spawning early.
    engine->run_for(200.0, kFrame);
    std::set<int> xs, zs;
    const auto spawned = enemies();
    ASSERT_GT(spawned.size(), 1500u);
    for (GameObject* o : spawned) {
        // The position of the wave object in the scene above; the two must be changed together.
        Vector3 offset = o->transform().position() - Vector3(100, 450, -50);
        ASSERT_EQ(offset.x, std::round(offset.x));
        ASSERT_EQ(offset.z, std::round(offset.z));
        ASSERT_EQ(offset.y, 0.0f);
        xs.insert(static_cast<int>(offset.x));
        zs.insert(static_cast<int>(offset.z));
        EXPECT_EQ(o->transform().rotation(), runtime::Quaternion::identity());
    }
    for (const auto* axis : {&xs, &zs}) {
        // Twenty different whole numbers from -10 to 9 leave no gap. With over 1500 even draws,
        // the chance of missing a given value is below 0.95 to the power 1500, so this does not
        // fail by bad luck.
        EXPECT_EQ(axis->size(), 20u);
        EXPECT_EQ(*axis->begin(), -10);
        EXPECT_EQ(*axis->rbegin(), 9);
    }
}

TEST_F(SpawnerTest, TheKeepAliveSpawnerRefillsToItsCountAndMarksEachNewEnemy) {
    scene(R"({"name": "RadarManager", "components": [{"type": "Services::MarkerService",
               "fields": {"indicators": [{"name": "enemy"}]}}]},
             {"name": "Nest", "components": [{"type": "Stratoform::EnemySpawner", "fields": {
                "Objectman": ["res:Scratch/Drone"], "enemyCount": 3, "timeSpawn": 1,
                "offScreenArrow": "@/RadarManager#Services::MarkerService"}}]})");
    auto* markers = engine->find("RadarManager")->get_component<runtime::MarkerService>();
    engine->run_for(10.0, kFrame);
    ASSERT_EQ(enemies().size(), 3u);
    for (GameObject* o : enemies()) {
        EXPECT_TRUE(markers->has_marker(o->transform()));
        // Kind 0 is the index of "enemy", the sole entry in the indicator list above.
        EXPECT_EQ(markers->kind_of(o->transform()), 0);
    }
    GameObject* first = enemies()[0];
    engine->destroy(first);
    engine->step(kFrame);
    // One spawn interval of 1 s plus some slack. Unlike a wave, this spawner replaces a loss after
    // it has been full.
    ASSERT_TRUE(run_until([&] { return enemies().size() == 3; }, 1.5));
    for (GameObject* o : enemies()) EXPECT_TRUE(markers->has_marker(o->transform()));
    engine->run_for(5.0, kFrame);
    EXPECT_EQ(enemies().size(), 3u);
}

TEST_F(SpawnerTest, TheSpawnTimerStartsOverOnlyWhileTooFewObjectsCarryTheTag) {
    scene(R"({"name": "Ace", "tag": "Enemy"},
             {"name": "Timer", "components": [{"type": "Stratoform::Spawner", "fields": {
                "Objectman": "@/Ace", "enemyCount": 2}}]})");
    auto* timer = engine->find("Timer")->get_component<Stratoform::Spawner>();
    engine->run_frames(25, kFrame);  // one of two: starts over every 10 frames
    // The timer counts frames, not seconds. It starts over at 10 and at 20, so 25 frames leave it
    // at 5.
    EXPECT_EQ(timer->timeSpawn, 5.0f);
    timer->enemyCount = 1;  // enough now: it only counts
    engine->run_frames(25, kFrame);
    // 5 + 25 = 30: it runs past 10 without starting over once enough objects carry the tag.
    EXPECT_EQ(timer->timeSpawn, 30.0f);
}

struct PushCase {
    bool random;
};

// Inherits the fixture for scene() only; the drone file goes unused.
class AddForceTest : public SpawnerTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(AddForceTest, PushesAndSpinsTheBodyOnceWithTheStoredForce) {
    const bool random = GetParam().random;
    std::string flag = random ? "true" : "false";
    scene(R"({"name": "Shell", "components": [
               {"type": "Physics::Rigidbody", "fields": {"useGravity": false, "mass": 2}},
               {"type": "Stratoform::AddForce", "fields": {"Force": [100, -40, 60],
                 "RandomForce": )" +
          flag + R"(, "TurqueForce": [0, 5, 0], "RandomTurque": )" + flag + "}}]}");
    GameObject* shell = engine->find("Shell");
    auto* push = shell->get_component<Stratoform::AddForce>();
    engine->step(0.02f);
    for (int i = 0; i < 3; ++i) {
        // The sizes of the scene's force on each axis. A random push overwrites Force with what it
        // drew, and no axis may exceed its size here.
        const float bounds[3] = {100, 40, 60};
        EXPECT_LE(std::abs((&push->Force.x)[i]), bounds[i]);
    }
    if (!random) {
        EXPECT_EQ(push->Force, Vector3(100, -40, 60));
    }
    EXPECT_TRUE(push->rigidBody);
    // The velocity follows the force that was stored, and only once.
    Vector3 v = push->rigidBody->velocity();
    // Only the direction is compared, so neither the mass of 2 nor the frame length enters.
    // Gravity is off, which leaves the push as the sole source of speed.
    Vector3 expected = push->Force.normalized();
    EXPECT_NEAR(Vector3::dot(v.normalized(), expected), 1.0f, 1e-4f);
    engine->run_frames(5, 0.02f);
    EXPECT_NEAR((push->rigidBody->velocity() - v).magnitude(), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Pushes, AddForceTest, ::testing::Values(PushCase{false}, PushCase{true}),
                         [](const auto& info) {
                             return std::string(info.param.random ? "RandomForce" : "FixedForce");
                         });

struct KeyCase {
    // `step` is the move per frame while `key` is held.
    runtime::KeyCode key;
    Vector3 step;
};

class BasicControllerTest : public SpawnerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BasicControllerTest, AHeldKeyMovesOneUnitPerFrameInWorldSpace) {
    scene(R"({"name": "Box", "transform": {"rotation": [0, 90, 0]},
              "components": [{"type": "Stratoform::BasicController"}]})");
    GameObject* box = engine->find("Box");
    auto& input = engine->service<runtime::InputState>();
    input.key_down(GetParam().key);
    engine->run_frames(3, kFrame);
    // The box is turned 90 degrees about y, so a move along its own axes would swap x and z and
    // fail here. The frame length does not scale the move: S gives z = -3 after three frames.
    EXPECT_EQ(box->transform().position(), GetParam().step * 3.0f);
    // The first key is still down, so the fourth frame applies both. With S the two cancel and the
    // box stays at z = -3.
    input.key_down(runtime::KeyCode::W);  // keys add up
    engine->step(kFrame);
    EXPECT_EQ(box->transform().position(), GetParam().step * 4.0f + Vector3(0, 0, 1));
}

INSTANTIATE_TEST_SUITE_P(Keys, BasicControllerTest,
                         ::testing::Values(KeyCase{runtime::KeyCode::S, {0, 0, -1}},
                                           KeyCase{runtime::KeyCode::A, {1, 0, 0}},
                                           KeyCase{runtime::KeyCode::D, {-1, 0, 0}},
                                           KeyCase{runtime::KeyCode::Q, {0, 1, 0}},
                                           KeyCase{runtime::KeyCode::E, {0, -1, 0}}),
                         [](const auto& info) {
                             // Test name suffixes must be unique and hold only letters, digits and
                             // underscores, so each is built from the key's name.
                             return "Key" + std::string(runtime::key_name(info.param.key));
                         });

}  // namespace
