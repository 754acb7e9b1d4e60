/*
 * Loads a small battle and checks what the player fights, follows or is pointed to: targets, a
 * sinking warship, a gun's wobble, a ship's helm, a follower and an edge arrow. SetUp writes the
 * jet and scene files, starts the game, loads the battle and runs one frame before it looks up the
 * manager and the marker service. Damage is followed from ApplyDamage to the kill count, the
 * marker, the stored win and the recorded event. The moving parts are stepped frame by frame and
 * held to limits worked out from the frame length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "flight/AAJitterDirection.h"
#include "flight/OtherEnemyManager.h"
#include "flight/battleship_controller.h"
#include "flight/enemydetector.h"
#include "flight/followplayertarget.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/camera/Camera.h"
#include "runtime/graphics/MeshRenderer.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/MarkerService.h"

namespace {

using MAINCONTROLLER::GAME_MANAGER;
using runtime::GameObject;
using runtime::Quaternion;
using runtime::Vector3;
using Stratoform::OtherEnemyManager;

const char* kJet = R"({"object": {"name": "AircraftJet_0", "tag": "Player", "components": [
  {"type": "Physics::Rigidbody", "fields": {"useGravity": false}}]}})";

const char* kBattle = R"({"objects": [
  {"name": "Kit SCENE", "children": [{"name": "CenterOfBattle", "transform": {"position": [0, 300, 0]}}]},
  {"name": "SpawnPoint", "transform": {"position": [0, 400, -2000]}},
  {"name": "RadarManager", "components": [{"type": "Services::MarkerService", "fields": {
    "indicators": [{"name": "enemy"}, {"name": "missile"}, {"name": "friend"}]}}]},
  {"name": "MainCamera", "tag": "MainCamera", "transform": {"position": [0, 10, -50]},
   "components": [{"type": "Camera::Camera"}]},
  {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER",
    "fields": {"spawnpoint": "@/SpawnPoint"}}]}
]})";

constexpr float kStep = 0.02f;

class TargetTest : public rt_test::RuntimeTest {
  protected:
    // Registration sits in the constructor because one test calls SetUp again for each case, and
    // the types need registering only once per fixture.
    TargetTest() { game::register_types(registry); }
    void SetUp() override {
        RuntimeTest::SetUp();
        assets.write("resources/PlayerVehicles/AircraftJet_0.json", kJet);
        assets.write("scenes/BATTLE.json", kBattle);
        assets.scenes({"BATTLE"});
        start_game();
        engine->load_scene_now("BATTLE");
        // Objects in the scene get a frame to start before the manager's instance is read. Both
        // pointers below belong to this engine and are stale after engine.reset() until SetUp runs
        // again.
        engine->step(kStep);
        gm = GAME_MANAGER::instance.get();
        markers = engine->find("RadarManager")->get_component<runtime::MarkerService>();
    }
    // A target of `genre` with `hp` hit points at `at`.
    OtherEnemyManager& target(const std::string& genre, int hp = 100, Vector3 at = {0, 0, 500}) {
        GameObject& o = engine->create_object("Target_" + genre);
        o.set_tag("Enemy");
        o.transform().set_position(at);
        o.add_component<runtime::BoxCollider>()->size = Vector3(10, 10, 10);
        auto* t = o.add_component<OtherEnemyManager>();
        // Set after the component is added, so a test runs a frame before it expects the genre's
        // marker.
        t->genre = genre;
        t->HP = hp;
        return *t;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step(kStep);
    }
    float now() const { return static_cast<float>(engine->time_state().time); }

    GAME_MANAGER* gm = nullptr;
    runtime::MarkerService* markers = nullptr;
};

TEST_F(TargetTest, EachGenreHasItsMarkerAndEveryKillCounts) {
    struct Case {
        const char* genre;
        bool marker, ends_battle;
    };
    for (const Case& c :
         {Case{"tank", false, false}, Case{"aagun", true, false}, Case{"battleship", true, false},
          Case{"bomber", true, true}, Case{"maintarget", true, true}}) {
        // Builds a fresh engine and battle for each case, so kill counts and a finished battle do
        // not carry over.
        SetUp();
        OtherEnemyManager& t = target(c.genre);
        // Turns false once the object is destroyed, which a plain reference could not show.
        runtime::Ref<GameObject> object = &t.game_object();
        frames(1);
        EXPECT_EQ(markers->has_marker(t.transform()), c.marker) << c.genre;
        t.ApplyDamage(60);
        EXPECT_EQ(gm->teamkill, 0) << c.genre;
        // 100 - 60 - 40 = 0, and reaching exactly zero is death.
        t.ApplyDamage(40);  // exactly the rest
        EXPECT_EQ(gm->teamkill, 1) << c.genre << ": counted at the moment of death";
        EXPECT_FALSE(markers->has_marker(t.transform())) << c.genre;
        t.ApplyDamage(40);  // dead: nothing more
        EXPECT_EQ(gm->teamkill, 1) << c.genre;
        EXPECT_EQ(gm->gameover_started(), c.ends_battle) << c.genre;
        EXPECT_EQ(store->get_int("win", 0), c.ends_battle ? 1 : 0) << c.genre;
        // Until this frame runs the dead target still exists, which is why it could be hit again
        // above. Afterwards only the battleship is left, as it sinks first; do not use the target
        // reference past this point.
        frames(1);
        EXPECT_EQ(static_cast<bool>(object), std::string(c.genre) == "battleship") << c.genre;
        auto kills = engine->events().recorded_of_type("kill");
        // Three hits, one event: the blow after death reports nothing.
        ASSERT_EQ(kills.size(), 1u);
        EXPECT_EQ(kills[0]["genre"], c.genre);
        engine.reset();
    }
}

TEST_F(TargetTest, ASunkWarshipFallsThroughTheSeaForFiveSecondsThenGoes) {
    GameObject& sea = engine->create_object("Sea");
    sea.set_tag("Scene");
    sea.transform().set_position({0, -10, 0});
    // Centred at -10 and 20 thick, the sea spans from -20 to 0. The ship's box, 10 high at y = 2,
    // reaches down to -3 and so already overlaps it.
    sea.add_component<runtime::BoxCollider>()->size = Vector3(4000, 20, 4000);
    OtherEnemyManager& ship = target("battleship", 100, {0, 2, 500});
    auto* body = ship.game_object().add_component<runtime::Rigidbody>();
    // Kinematic and without gravity, the hull stays put while alive, so any fall must come from
    // its death.
    body->isKinematic = true;
    body->useGravity = false;
    runtime::Ref<GameObject> hull = &ship.game_object();
    frames(10);
    EXPECT_FLOAT_EQ(hull->transform().position().y, 2.0f) << "afloat while alive";
    ship.ApplyDamage(100);
    const float died = now();
    // About 245 frames. The checks at 4.9 s and 5.1 s close in on the five seconds from both
    // sides.
    frames(static_cast<int>(4.9f / kStep));
    ASSERT_TRUE(hull) << "still sinking";
    // -50 lies well under the sea's lower face at -20, so the hull has passed right through the
    // box.
    EXPECT_LT(hull->transform().position().y, -50.0f) << "it sinks, not rests on the sea";
    while (now() < died + 5.1f) frames(1);
    EXPECT_FALSE(hull);
}

TEST_F(TargetTest, AnAntiAircraftGunNeverWobblesFurtherThanItsMaximumFromItsRestAngles) {
    GameObject& gun = engine->create_object("Barrels");
    gun.transform().set_local_euler_angles({10, 40, 0});
    auto* jitter = gun.add_component<Stratoform::AAJitterDirection>();
    // The gun records its rest angles on its first frame, so they can be read only after it.
    frames(1);
    const Vector3 rest = jitter->startingEulers;
    // Compared as rotations, because different Euler angles can describe the same pose.
    EXPECT_LT(Quaternion::angle(Quaternion::euler(rest), Quaternion::euler({10, 40, 0})), 1e-3f);
    int goals = 0;
    Vector3 goal = jitter->newJitterRot;
    const float start = now();
    while (now() < start + 1.0f) {
        // Ten steps to each goal of 1/15 s, fine enough to see every change of goal.
        engine->step(1.0f / 150.0f);
        if (jitter->newJitterRot != goal) ++goals;
        goal = jitter->newJitterRot;
        for (float axis : {jitter->jitterRot.x, jitter->jitterRot.y, jitter->jitterRot.z})
            EXPECT_LE(std::abs(axis), jitter->jitterAngleMax + 1e-4f);
        // The wobble is added to the rest angles, not to the present pose, so it cannot drift away
        // over time.
        const Quaternion expected = Quaternion::euler(rest + jitter->jitterRot);
        EXPECT_LT(Quaternion::angle(gun.transform().local_rotation(), expected), 0.01f);
    }
    EXPECT_NEAR(goals, 15, 1) << "a new goal every 1/15 s";
}

TEST_F(TargetTest, AWarshipCirclesInOnTheBattleCentreAtItsSlowTurnRateAndStaysLevel) {
    GameObject& ship = engine->create_object("Warship");
    ship.transform().set_position({1500, 0, 0});  // the centre is to its left
    auto* helm = ship.add_component<Stratoform::battleship_controller>();
    helm->speed = 20.0f;
    frames(1);
    ASSERT_TRUE(helm->target);
    for (int i = 0; i < 200; ++i) {
        const Vector3 before = ship.transform().forward();
        const Vector3 at = ship.transform().position();
        frames(1);
        const Vector3 after = ship.transform().forward();
        // At most 0.2 radians a second, which is 0.004 a frame. The angle comes in degrees and is
        // converted first.
        EXPECT_LE(Vector3::angle(before, after) * 3.14159265f / 180.0f, 0.2f * kStep + 1e-4f);
        // The battle centre is 300 m up, so steering straight at it would raise the bow.
        EXPECT_NEAR(after.y, 0.0f, 1e-5f) << "a ship turns in the horizontal plane only";
        EXPECT_NEAR(ship.transform().position().y, 0.0f, 1e-3f);
        EXPECT_NEAR(Vector3::distance(at, ship.transform().position()), 20.0f * kStep, 1e-3f);
    }
    // 200 frames are 4 s, time for at most 0.8 radians of turn. A forward x of -0.1 needs only
    // about 0.1 radians.
    EXPECT_LT(ship.transform().forward().x, -0.1f) << "turning toward the centre";
}

TEST_F(TargetTest, AFollowerEasesTowardThePlayerAndWaitsAtItsParkingPointWithoutOne) {
    GameObject& follower = engine->create_object("Follower");
    auto* follow = follower.add_component<Stratoform::followplayertarget>();
    // Removes any jet the battle started with, at once, so the follower has nobody to follow on
    // its next frame.
    for (GameObject* jet : engine->find_all_with_tag("Player")) engine->destroy_immediate(jet);
    // Twenty frames include two on which the follower acts, since it moves on every tenth.
    for (int i = 0; i < 20; ++i) frames(1);
    EXPECT_EQ(follower.transform().position(), Vector3(912, 18748, 875));

    GameObject& player = engine->create_object("Jet");
    player.set_tag("Player");
    player.transform().set_position({0, 100, 0});
    const float start = Vector3::distance(follower.transform().position(), {0, 100, 0});
    // Eased on every tenth frame only, with that frame's time.
    frames(9);
    EXPECT_EQ(follower.transform().position(), Vector3(912, 18748, 875));
    frames(300);
    // 300 frames give about 30 easing steps, so each must close at least some 7.4 percent of the
    // gap on average.
    EXPECT_LT(Vector3::distance(follower.transform().position(), {0, 100, 0}), start * 0.1f);
    // The test never assigns the target: the follower found the new player itself.
    EXPECT_EQ(follow->thetarget.get(), &player);
}

TEST_F(TargetTest, AnEdgeArrowShowsOnlyWhileItsTargetIsOffScreen) {
    GameObject& arrow = engine->create_object("Arrow");
    auto* model = arrow.add_component<runtime::MeshRenderer>();
    auto* detector = arrow.add_component<Stratoform::enemydetector>();
    GameObject& goal = engine->create_object("Goal");
    detector->goTarget = &goal;
    runtime::Camera* camera = runtime::Camera::main();
    ASSERT_TRUE(camera);
    const auto& eye = camera->transform();

    goal.transform().set_position(eye.position() + eye.forward() * 300.0f);
    frames(1);
    EXPECT_FALSE(model->enabled()) << "the target is in view";

    // 2000 to the side at 300 ahead is about 81 degrees off the view axis, well past the right
    // edge.
    goal.transform().set_position(eye.position() + eye.forward() * 300.0f + eye.right() * 2000.0f);
    frames(1);
    EXPECT_TRUE(model->enabled());
    // In viewport units x and y run from 0 to 1 across the picture and z is the distance ahead of
    // the camera. The arrow sits 0.01 beyond the near plane, close enough to stay in front of the
    // scene without being clipped.
    const Vector3 v = camera->world_to_viewport_point(arrow.transform().position());
    EXPECT_NEAR(v.x, 1.0f, 0.02f) << "at the right edge";
    EXPECT_NEAR(v.y, 0.5f, 0.05f);
    EXPECT_NEAR(v.z, camera->nearClipPlane + 0.01f, 1e-3f);

    // Destroyed at once, so the detector meets a target that is already gone on its next frame and
    // must hide the arrow.
    engine->destroy_immediate(&goal);
    frames(1);
    EXPECT_FALSE(model->enabled()) << "gone: no arrow";
}

}  // namespace
