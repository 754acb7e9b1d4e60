#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FlightTestSupport.h"
#include "flight/GameOverCamera.h"
#include "runtime/camera/Camera.h"
#include "runtime/physics/Physics.h"
#include "weapons/DamageManager.h"

namespace {

using flight_test::FlightTest;
using runtime::GameObject;
using runtime::Vector3;
using Stratoform::GameOverCamera;

// A flat ground at height 0 over 4 km, the overview camera on its rig, and
// the player's jet.
class GameOverCameraTest : public FlightTest {
  protected:
    void SetUp() override {
        FlightTest::SetUp();
        makeWall(Vector3(0, -5, 0), Vector3(4000, 10, 4000));
        GameObject& rig = engine->create_object("JetCameraRig");
        camera = &engine->create_object("MainCamera");
        camera->set_parent(&rig, false);
        camera->add_component<runtime::Camera>();
        rig.transform().set_position(Vector3(0, 80, -150));
        player = &makeTarget("Jet", "Player", Vector3(0, 60, 0));
        hp = player->add_component<Armament::DamageManager>();
        firstRun();
    }
    Vector3 camera_position() const { return camera->transform().position(); }
    // How far the camera looks past the focus, in degrees.
    float off_focus(const Vector3& focus) const {
        const Vector3 to = (focus - camera_position()).normalized();
        const float d = std::clamp(Vector3::dot(camera->transform().forward(), to), -1.0f, 1.0f);
        return std::acos(d) * 57.2958f;
    }

    GameObject* camera = nullptr;
    GameObject* player = nullptr;
    Armament::DamageManager* hp = nullptr;
};

TEST_F(GameOverCameraTest, ACrashIsWatchedFromAboveCirclingTheWreck) {
    player->transform().set_position(Vector3(0, 1, 0));  // the wreck on the ground
    hp->HP = 0;
    GameOverCamera& view = GameOverCamera::take_over(*camera, player);
    engine->destroy(player);
    EXPECT_EQ(camera->parent(), nullptr);  // the rig no longer moves it
    float lowest = 1e9f;
    float first_angle = view.angle;
    for (int i = 0; i < 600; ++i) {
        frames(1);
        lowest = std::min(lowest, camera_position().y);
    }
    const Vector3 wreck(0, 1, 0);
    const Vector3 p = camera_position();
    const float across = std::hypot(p.x - wreck.x, p.z - wreck.z);
    EXPECT_NEAR(across, view.orbitDistance, 8.0f);
    EXPECT_NEAR(p.y, wreck.y + view.orbitHeight, 4.0f);
    EXPECT_GE(lowest, view.clearance - 0.5f);  // never inside the ground
    EXPECT_LT(off_focus(wreck), 3.0f);
    // It goes round: 12 s at 9 degrees a second.
    EXPECT_NEAR(std::fmod(view.angle - first_angle + 360.0f, 360.0f), 108.0f, 1.0f);
}

TEST_F(GameOverCameraTest, APlayerShotDownWatchesTheKillerFlyOn) {
    Stratoform::FlightSystem* killer = makeJet("Killer", Vector3(200, 300, 100));
    killer->game_object().set_tag("Enemy");
    hp->HP = 0;
    hp->LatestHit.reset(&killer->game_object());
    GameOverCamera& view = GameOverCamera::take_over(*camera, player);
    EXPECT_EQ(view.focus.get(), &killer->transform());
    for (int i = 0; i < 300; ++i) {
        killer->transform().set_position(killer->transform().position() + Vector3(1, 0, 0));
        frames(1);
    }
    EXPECT_LT(off_focus(killer->transform().position()), 5.0f);
    // Once the killer is gone too, its last place stays in view.
    const Vector3 before = killer->transform().position();
    engine->destroy(&killer->game_object());
    frames(1);
    const Vector3 last = view.focusPoint;
    EXPECT_LT((last - before).magnitude(), 10.0f);
    frames(300);
    EXPECT_EQ(view.focus.get(), nullptr);
    EXPECT_EQ(view.focusPoint, last);
    EXPECT_LT(off_focus(last), 3.0f);
}

TEST_F(GameOverCameraTest, AWinningPlayerSeesTheNearestAircraftStillFlying) {
    Stratoform::FlightSystem* near = makeJet("Near", Vector3(300, 200, 0));
    near->game_object().set_tag("friend");
    Stratoform::FlightSystem* far = makeJet("Far", Vector3(-900, 200, 0));
    far->game_object().set_tag("Enemy");
    GameObject& tank = makeTarget("Tank", "Enemy", Vector3(10, 0, 0));  // no aircraft
    tank.add_component<Armament::DamageManager>();
    EXPECT_EQ(GameOverCamera::take_over(*camera, player).focus.get(), &near->transform());
}

TEST_F(GameOverCameraTest, ItClimbsOverAHillThatHidesTheWreck) {
    player->transform().set_position(Vector3(0, 1, 0));
    hp->HP = 0;
    // A ridge 40 m high, 40 m from the wreck, all the way round one side.
    makeWall(Vector3(0, 20, -45), Vector3(400, 40, 10));
    GameOverCamera& view = GameOverCamera::take_over(*camera, player);
    view.orbitSpeed = 0.0f;  // stays behind the ridge
    view.angle = 180.0f;     // south of the wreck, beyond the ridge
    frames(900);
    const Vector3 wreck(0, 1, 0);
    const Vector3 p = camera_position();
    EXPECT_GT(view.climb, 0.0f);
    EXPECT_FALSE(runtime::Physics::raycast(p, wreck - p, (wreck - p).magnitude() - 4.0f, true));
    EXPECT_LT(off_focus(wreck), 3.0f);
}

}  // namespace
