/*
 * Checks how a turret picks a target, turns toward it, fires once it is in the cone and lets go
 * after three seconds. Each test places tagged targets, calls firstRun() and steps frames.
 * CurrentWeapon is set to -1 before a frame, so a change to indexWeapon proves a shot in that
 * frame.
 */
#include <gtest/gtest.h>

#include "FlightTestSupport.h"
#include "flight/AILook.h"
#include "weapons/WeaponController.h"

namespace {

using namespace flight_test;
using Stratoform::AILook;

// A turret at the origin facing +z that starts looking at once.
class AILookTest : public FlightTest {
  protected:
    void SetUp() override {
        FlightTest::SetUp();
        GameObject& o = engine->create_object("Turret");
        guns = o.add_component<Armament::WeaponController>();
        turret = o.add_component<AILook>();
        // Set before firstRun(), which draws the actual delay from it.
        turret->RandomDelay = 0.0f;
    }
    AILook* turret = nullptr;
    Armament::WeaponController* guns = nullptr;
};

TEST_F(AILookTest, FiresInTheConeForThreeSecondsThenPicksTheNearestAgain) {
    GameObject& far = makeTarget("Far", "Enemy", {0, 0, 500});
    firstRun();
    ASSERT_EQ(turret->target.get(), &far);
    const float picked = turret->timeAIattack;

    guns->CurrentWeapon = -1;
    frames(1);
    EXPECT_EQ(guns->CurrentWeapon, turret->indexWeapon);  // aligned: it fired

    GameObject& near = makeTarget("Near", "Enemy", {0, 0, 100});
    // The time is tested before the frame, so the last pass runs the frame that crosses the limit
    // and drops the target; the check inside allows for that. The nearer target must be ignored
    // until then.
    while (now() <= picked + 3.0f) {
        ASSERT_EQ(turret->target.get(), &far) << "at " << now();
        guns->CurrentWeapon = -1;
        frames(1);
        if (turret->target) {
            EXPECT_EQ(guns->CurrentWeapon, turret->indexWeapon);
        }
    }
    EXPECT_FALSE(turret->target);  // dropped although still in the cone
    frames(1);
    EXPECT_EQ(turret->target.get(), &near);
    EXPECT_GT(turret->timeAIattack, picked + 3.0f);
}

TEST_F(AILookTest, TurnsTowardATargetOutsideTheConeWithoutFiring) {
    // At a right angle to the turret's heading, so forward().x starts at 0 and grows only by
    // turning.
    makeTarget("Side", "Enemy", {100, 0, 0});
    firstRun();
    guns->CurrentWeapon = -1;
    frames(1);
    EXPECT_EQ(guns->CurrentWeapon, -1);
    EXPECT_GT(turret->transform().forward().x, 0.0f);
    frames(60);  // a second of turning brings it into the cone
    EXPECT_GT(turret->transform().forward().x, 0.9f);
}

TEST_F(AILookTest, WaitsForItsRandomDelay) {
    turret->RandomDelay = 1.0f;
    makeTarget("Far", "Enemy", {0, 0, 500});
    runtime::Random::init_state(7);
    firstRun();
    ASSERT_GE(turret->delay, 0.0f);
    ASSERT_LE(turret->delay, 1.0f);
    // Looks one step ahead, so no frame in the loop can reach the delay.
    while (now() + kStep < turret->delay) {
        frames(1);
        ASSERT_FALSE(turret->target);
    }
    frames(2);
    EXPECT_TRUE(turret->target);
}

}  // namespace
