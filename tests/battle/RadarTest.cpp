/*
 * Checks the markers that scene objects place on the radar and the losses they report to the
 * battle manager. The fixture loads one scene that has a marker service, a manager and objects
 * with different tags, and runs a frame so that their components have started. Marker kinds are
 * read back as indexes into the service's indicator list, and losses from the manager's two
 * counters. The last test drives the demo component, which adds and removes a marked copy of the
 * scene's cube.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "demo/DemoScript.h"
#include "flight/otherenemyradar.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/MarkerService.h"
#include "runtime/ui/InterfaceTypes.h"

namespace {

using MAINCONTROLLER::GAME_MANAGER;
using runtime::Engine;
using runtime::MarkerService;

// Objects with the marker components under four tags, and an untagged one
// resting on a block so that it touches something in the first step.
const char* kScene = R"({"objects": [
  {"name": "RadarManager", "components": [{"type": "Services::MarkerService", "fields": {
    "indicators": [{"name": "enemy"}, {"name": "missile"}, {"name": "friend"}]}}]},
  {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER"}]},
  {"name": "Wingman", "tag": "friend", "transform": {"position": [100, 0, 0]},
   "components": [{"type": "Stratoform::TargetRadar"}]},
  {"name": "Bandit", "tag": "Enemy", "transform": {"position": [200, 0, 0]},
   "components": [{"type": "Stratoform::TargetRadar"}]},
  {"name": "Buoy", "tag": "Scene", "transform": {"position": [300, 0, 0]},
   "components": [{"type": "Stratoform::otherenemyradar"}]},
  {"name": "Crate", "transform": {"position": [0, 1.49, 0]},
   "components": [{"type": "Physics::Rigidbody", "fields": {"useGravity": true}},
                  {"type": "Physics::BoxCollider", "fields": {"size": [2, 2, 2]}},
                  {"type": "Stratoform::TargetRadar"}]},
  {"name": "Block", "transform": {"position": [0, -0.5, 0]},
   "components": [{"type": "Physics::BoxCollider", "fields": {"size": [10, 2, 10]}}]},
  {"name": "Cube", "tag": "Enemy", "transform": {"position": [500, 0, 0]}},
  {"name": "Demo", "components": [{"type": "Stratoform::DemoScript",
                                   "fields": {"offScreenArrow": "@/RadarManager#Services::MarkerService"}}]}
]})";

class RadarTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        game::register_types(registry);
        assets.write("scenes/Radar.json", kScene);
        assets.scenes({"Radar"});
        start_game();
        engine->load_scene_now("Radar");
        // The markers are looked at after this frame, which also holds the first contact between
        // Crate and Block.
        engine->step(0.02f);
        markers = engine->find("RadarManager")->get_component<MarkerService>();
        gm = engine->find("GameManager")->get_component<GAME_MANAGER>();
    }
    // The kind is the position in the indicator list: 0 enemy, 1 missile, 2 friend. An object
    // without a marker gives -1.
    int kind(const char* name) { return markers->kind_of(engine->find(name)->transform()); }

    // The scene's battle manager runs without a jet to fly.
    test_support::ExpectLogError no_jet{"The player's jet cannot be loaded"};
    // Both pointers belong to the loaded scene and hold as long as it stays loaded.
    MarkerService* markers = nullptr;
    GAME_MANAGER* gm = nullptr;
};

TEST_F(RadarTest, MarkerKindsFollowTheTag) {
    EXPECT_EQ(kind("Wingman"), 2);
    EXPECT_EQ(kind("Bandit"), 0);
    EXPECT_EQ(kind("Buoy"), 0);    // the other-enemy marker ignores the tag
    EXPECT_EQ(kind("Crate"), -1);  // neither "friend" nor "Enemy"
}

TEST_F(RadarTest, EveryContactCountsALossEvenWithoutAMarker) {
    // Crate's underside is at 1.49 - 1 = 0.49 and the top of Block at -0.5 + 1 = 0.5, so they
    // overlap by 0.01 from the start. The boxes may go on touching through these frames, yet one
    // loss is counted.
    engine->run_frames(5, 0.02f);
    EXPECT_EQ(gm->enemykill, 1);
    EXPECT_EQ(gm->teamkill, 0);
}

TEST_F(RadarTest, TheOtherEnemyMarkerCountsAKillOnlyWhenAskedByItsOwnName) {
    runtime::GameObject* buoy = engine->find("Buoy");
    // Messages find a method by its exact spelling. This component spells it Ondead, so the
    // message passes it by and the counter stays at 0 until the direct call.
    buoy->send_message("OnDead");
    EXPECT_EQ(gm->teamkill, 0);
    buoy->get_component<Stratoform::otherenemyradar>()->Ondead();
    EXPECT_EQ(gm->teamkill, 1);
}

TEST_F(RadarTest, TheDemoAddsAMarkedCopyAndRemovesIt) {
    auto* demo = engine->find("Demo")->get_component<Stratoform::DemoScript>();
    // The scene has markers of its own, so the demo's effect is measured against this count.
    const std::size_t before = markers->marker_count();
    demo->AddTarget();
    runtime::GameObject* added = engine->find("AddedCube");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->tag(), "Enemy");
    const runtime::Vector3 p = added->transform().local_position();
    EXPECT_EQ(p.y, 1.0f);
    // The place is drawn at random, so the test checks its limits: whole numbers from -50 up to
    // but not including 50.
    EXPECT_GE(p.x, -50.0f);
    EXPECT_LT(p.x, 50.0f);
    EXPECT_EQ(p.x, std::floor(p.x));
    // The kind is random as well; any of the three indicators will do, but -1 would mean the copy
    // has no marker.
    EXPECT_GE(markers->kind_of(added->transform()), 0);
    EXPECT_LT(markers->kind_of(added->transform()), 3);
    EXPECT_EQ(markers->marker_count(), before + 1);

    demo->RemoveTarget();
    // The removal is complete after the next frame, so the object and its marker are looked for
    // after it.
    engine->step(0.02f);
    EXPECT_EQ(engine->find("AddedCube"), nullptr);
    EXPECT_EQ(markers->marker_count(), before);
    demo->RemoveTarget();  // nothing left: harmless
}

}  // namespace
