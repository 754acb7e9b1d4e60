/*
 * Checks the parts that sit between the player's input and the jet: bank levelling, the vapour
 * trail, the aim point, touch areas and the mouse lock. Most tests build a bare jet or touch area
 * in code, set a pose or a touch, step the engine and read the result back. Touch events are
 * queued on the input service, and a step comes between queuing one and asking a touch area about
 * it. The fixture registers the game's types first, so a test can call start() and add components
 * straight away.
 */
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "flight/AeroplaneUserControl2Axis.h"
#include "flight/LandingGear.h"
#include "flight/MouseLock.h"
#include "flight/PlayerManager.h"
#include "flight/TouchScreenVal.h"
#include "runtime/Animator.h"
#include "runtime/Cursor.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/input/InputState.h"
#include "runtime/input/Screen.h"

namespace {

using namespace Stratoform;
using runtime::Engine;
using runtime::GameObject;
using runtime::Quaternion;
using runtime::Rect;
using runtime::Vector2;
using runtime::Vector3;

class PlayerControlTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        game::register_types(registry);
    }
    // The service belongs to the engine, so a test calls start() before using this.
    runtime::InputState& input() { return engine->service<runtime::InputState>(); }
};

TEST_F(PlayerControlTest, StickCentredAgainstABankRollsBackLevel) {
    struct Case {
        float stick, roll_angle, expected;
    };
    // Angles are in radians. The values fit "wanted bank less present bank, held to plus or minus
    // 1", where the wanted bank is the stick's share of 80 degrees. Stick 0.5 wants 40 degrees,
    // which that case already has, so 0; stick 1 wants 80 degrees, about 1.40, cut to 1; a centred
    // stick at 1.3 gives -1.3, cut to -1.
    for (Case c : {Case{0.0f, 0.52f, -0.52f}, Case{0.0f, 1.3f, -1.0f}, Case{0.0f, -0.2f, 0.2f},
                   Case{1.0f, 0.0f, 1.0f}, Case{0.5f, 40.0f * 3.14159265f / 180.0f, 0.0f}}) {
        EXPECT_NEAR(AeroplaneUserControl2Axis::AttitudeInput(c.stick, 80.0f, c.roll_angle),
                    c.expected, 1e-5f)
            << "stick " << c.stick << " angle " << c.roll_angle;
    }
}

TEST_F(PlayerControlTest, VapourTrailShowsAbove15DegreesOfBankAndHidesBelow) {
    Engine& e = start();
    GameObject& jet = e.create_object("Jet");
    GameObject& vapour = e.create_object("Vapour", &jet);
    auto* pm = jet.add_component<PlayerManager>();
    pm->VaporEffect = &vapour;
    pm->changeposition = false;
    vapour.set_active(false);
    // Each frame of 0.02 s runs one physics step; the trail is judged on
    // frames whose number is a multiple of 5.
    auto bank_and_run = [&](float degrees) {
        jet.transform().set_rotation(Quaternion::euler(0, 0, degrees));
        // Five frames in a row hold exactly one whose number is a multiple of 5, so the new bank
        // is judged once wherever the count stands.
        e.run_frames(5, 0.02f);
        return vapour.active_self();
    };
    // The threshold is the bank as read back, so "exactly at it" is exact.
    jet.transform().set_rotation(Quaternion::euler(0, 0, 15.0f));
    pm->angle = jet.transform().euler_angles().z;
    EXPECT_TRUE(bank_and_run(20.0f));
    EXPECT_TRUE(bank_and_run(15.0f));  // exactly at the threshold changes nothing
    EXPECT_FALSE(bank_and_run(10.0f));
    // The same 15 degrees kept the trail shown two calls ago and now keeps it hidden. At the
    // threshold the earlier state stays, so the order of these calls matters.
    EXPECT_FALSE(bank_and_run(15.0f));
    EXPECT_TRUE(bank_and_run(-20.0f));
    EXPECT_FALSE(bank_and_run(-5.0f));
}

TEST_F(PlayerControlTest, AimPointIsDisplacedOncePerSpawnAndPartsAreRemoved) {
    Engine& e = start();
    GameObject& jet = e.create_object("Jet");
    GameObject& fake = e.create_object("FakePosition", &jet);
    e.create_object("AircraftWingsJet", &jet);
    jet.add_component<runtime::Animator>();
    jet.add_component<LandingGear>();
    auto* pm = jet.add_component<PlayerManager>();
    pm->FakePosition = &fake;
    e.step(0.02f);
    float y = fake.transform().position().y;
    EXPECT_TRUE((y >= 40 && y < 100) || (y >= -100 && y < -40)) << y;
    EXPECT_EQ(y, std::floor(y));
    // Ten more frames must leave the height alone: a second displacement would move it by at least
    // 40.
    e.run_frames(10, 0.02f);
    EXPECT_EQ(fake.transform().position().y, y);

    pm->Optimizeforplay();
    e.step(0.02f);
    EXPECT_EQ(jet.find_child("AircraftWingsJet"), nullptr);
    EXPECT_EQ(jet.get_component<runtime::Animator>(), nullptr);
    EXPECT_EQ(jet.get_component<LandingGear>(), nullptr);
    // The test never sets this reference, so the manager found the gear itself; the reference
    // outlives the removed component.
    EXPECT_TRUE(pm->landinggear.dangling());
}

TEST_F(PlayerControlTest, AimPointAheadFollowsThePitch) {
    Engine& e = start();
    GameObject& jet = e.create_object("Jet");
    GameObject& fake = e.create_object("FakePosition", &jet);
    auto* pm = jet.add_component<PlayerManager>();
    pm->FakePosition = &fake;
    pm->changeposition = false;
    jet.transform().set_rotation(Quaternion::euler(20, 0, 0));
    pm->SetFakeRotation();
    // This is the x component of the quaternion, not an angle. For a pitch of 20 degrees it is
    // sin(10 degrees) = 0.1736, times pi about 0.546 radians, which puts the point near y = -91
    // and z = 175.5.
    float p = jet.transform().rotation().x * 3.14159265f;
    EXPECT_NEAR(fake.transform().local_position().y, -150.0f * std::tan(p), 1e-3f);
    EXPECT_NEAR(fake.transform().local_position().z, 150.0f / std::cos(p), 1e-3f);
}

TEST_F(PlayerControlTest, TouchAreasPressAndDrag) {
    Engine& e = start();
    input().set_screen_size(1280, 720);
    TouchScreenVal fire(Rect(640, 0, 640, 720));
    TouchScreenVal stick(Rect(0, 0, 640, 620));

    input().touch_down(1, Vector2(900, 300));
    e.step(0.02f);
    EXPECT_TRUE(fire.OnTouchPress());  // began
    e.step(0.02f);
    EXPECT_TRUE(fire.OnTouchPress());  // resting: stationary
    input().touch_move(1, Vector2(920, 300));
    e.step(0.02f);
    EXPECT_FALSE(fire.OnTouchPress());  // moving does not count
    input().touch_up(1, Vector2(920, 300));
    e.step(0.02f);
    e.step(0.02f);
    EXPECT_FALSE(fire.OnTouchPress());

    input().touch_down(2, Vector2(100, 300));
    e.step(0.02f);
    // The first call of a drag only sets the origin, here (100, 300), so it reads zero.
    EXPECT_EQ(stick.OnDragDirection(true), Vector2());
    input().touch_move(2, Vector2(100, 280));  // finger moves down the screen
    e.step(0.02f);
    Vector2 d = stick.OnDragDirection(true);
    EXPECT_EQ(d, Vector2(0, 20));  // y grows downwards
    // A still finger decays: the origin follows halfway each call.
    e.step(0.02f);
    // The call before left the origin at y = 290, halfway from 300 to 280, so the resting finger
    // now reads 10.
    EXPECT_EQ(stick.OnDragDirection(true), Vector2(0, 10));
    EXPECT_NEAR(stick.slideVal.x, 100.0f / 640.0f, 1e-6f);
}

TEST_F(PlayerControlTest, MouseLockHidesAndLocksTheCursor) {
    MouseLock::SetMouseLocked(true);
    EXPECT_TRUE(MouseLock::MouseLocked());
    EXPECT_FALSE(runtime::Cursor::visible());
    EXPECT_TRUE(runtime::Cursor::locked());
    // The lock is reached through static calls rather than a test object, so ending unlocked also
    // leaves the cursor free for later tests.
    MouseLock::SetMouseLocked(false);
    EXPECT_TRUE(runtime::Cursor::visible());
    EXPECT_FALSE(runtime::Cursor::locked());
}

}  // namespace
