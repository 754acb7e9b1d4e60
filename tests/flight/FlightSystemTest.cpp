/*
 * Drives an aircraft through exact physics steps and compares speed, attitude, sink and auto-pilot
 * steering with worked numbers. A test builds a jet, sets its starting fields, calls firstRun() to
 * let the start-up hook read them, then advances it with frames(). The order matters: MoveSpeed
 * and mainRot are overwritten by the first run, and VelocitySpeed and IsLanding by a step, so
 * values for those go in afterwards. Parameterised suites cover the stick, throttle, rear-target
 * and sink cases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FlightTestSupport.h"
#include "runtime/math/Mathf.h"
#include "runtime/physics/Physics.h"
#include "weapons/DamagePack.h"

namespace {

using namespace flight_test;
using runtime::Vector2;
using Stratoform::FlightSystem;

class FlightSystemTest : public FlightTest {
  protected:
    // Cruising at full flying speed: Speed + MoveSpeed = 2 x SpeedTakeoff.
    FlightSystem* cruisingJet(Quaternion rotation = Quaternion::identity(), bool gravity = false) {
        // Speed has to be set before firstRun(), which copies it into MoveSpeed. The step then
        // adds the two, 40 + 40 = 80. Fields that a test changes on the returned jet therefore
        // take effect from the second step on.
        FlightSystem* jet = makeJet("Jet", {0, 500, 0}, rotation, gravity);
        jet->Speed = 40.0f;
        firstRun();
        frames(1);  // the first step takes VelocitySpeed to Speed + MoveSpeed
        EXPECT_FLOAT_EQ(jet->VelocitySpeed, 80.0f);
        return jet;
    }
    runtime::Rigidbody* body(FlightSystem* jet) { return jet->get_component<runtime::Rigidbody>(); }
};

// The run has zero length, so no physics step can alter the body. The zero velocity at the end can
// only come from the start-up hook clearing the {5, 5, 5} given here.
TEST_F(FlightSystemTest, FirstRunTakesSpeedAttitudeAndStopsTheBody) {
    FlightSystem* jet = makeJet("Jet", {0, 100, 0}, Quaternion::euler(0, 40, 0));
    body(jet)->set_velocity({5, 5, 5});
    jet->Speed = 33.0f;
    firstRun();
    EXPECT_FLOAT_EQ(jet->MoveSpeed, 33.0f);
    EXPECT_TRUE(runtime::approximately(jet->mainRot, Quaternion::euler(0, 40, 0)));
    EXPECT_EQ(body(jet)->velocity(), Vector3::zero());
}

// One AxisControl call at a frame time of one step.
struct AxisCase {
    const char* name;
    bool simple;
    bool landing;
    float velocitySpeed;
    Vector2 axis;
    float roll, pitch;
    Vector2 limit;
};

// The expected numbers rest on a frame time of 0.02 and on s, the share of full flying speed,
// VelocitySpeed / 80. At 60, for example, s is 0.75 and a pitch stick of 1 gives 1 x 2 x 0.75 x
// 0.02 = 0.03.
class AxisControlTest : public FlightSystemTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisControlTest, EasesRollAndPitchTowardTheClampedStick) {
    const AxisCase& c = GetParam();
    FlightSystem* jet = makeJet("Jet", {0, 100, 0});
    firstRun();
    frames(1);  // frame time is now one step
    // These are set after the step, because a step recomputes VelocitySpeed and clears IsLanding.
    // AxisControl is then called directly, so the result is a single easing from zero with no
    // attitude change mixed in.
    jet->SimpleControl = c.simple;
    jet->IsLanding = c.landing;
    jet->VelocitySpeed = c.velocitySpeed;
    jet->AxisControl(c.axis);
    EXPECT_NEAR(jet->roll, c.roll, 1e-6f);
    EXPECT_NEAR(jet->pitch, c.pitch, 1e-6f);
    // The limit is checked as well as the result: simple control raises the pitch limit from 1 to
    // 2, while landing leaves it at {2, 1} even when the stick is ignored.
    EXPECT_EQ(jet->LimitAxisControl, c.limit);
}

// Roll: lerp(0, clamp(x, ±2) x 3, 0.02); pitch: lerp(0, clamp(y, ±Ly) x 2, s x 0.02).
INSTANTIATE_TEST_SUITE_P(
    Cases, AxisControlTest,
    ::testing::Values(
        AxisCase{"FullSpeedClampsBothAxes", false, false, 80, {5, 5}, 0.12f, 0.04f, {2, 1}},
        AxisCase{"SimpleControlWidensPitchLimit", true, false, 80, {5, 5}, 0.12f, 0.08f, {2, 2}},
        AxisCase{"HalfSpeedHalvesPitchAuthority", false, false, 40, {0, -1}, 0, -0.02f, {2, 1}},
        AxisCase{"AtRestPitchHasNoAuthority", false, false, 0, {1, 1}, 0.06f, 0, {2, 1}},
        AxisCase{"SlowLandingIgnoresBoth", false, true, 40, {1, 1}, 0, 0, {2, 1}},
        AxisCase{"FastLandingStillPitches", false, true, 60, {1, 1}, 0, 0.03f, {2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightSystemTest, CentredStickEasesToZeroThenAttitudeHolds) {
    FlightSystem* jet = cruisingJet();
    jet->roll = 3.0f;
    jet->pitch = 2.0f;
    // With a centred stick both values lose 2% per call at full speed: 3 becomes 2.94 and 2
    // becomes 1.96.
    jet->AxisControl({0, 0});
    EXPECT_NEAR(jet->roll, 3.0f * 0.98f, 1e-5f);
    EXPECT_NEAR(jet->pitch, 2.0f * 0.98f, 1e-5f);

    // While they ease out the attitude keeps turning.
    Quaternion before = jet->mainRot;
    frames(1);
    EXPECT_FALSE(runtime::approximately(jet->mainRot, before, 0.01f));

    // No steps run between these calls, so the attitude stays put while the values shrink by 0.98
    // to the power 2000, far below the tolerance. Setting them to exactly zero afterwards leaves
    // no residue to turn the jet during the 50 steps.
    for (int i = 0; i < 2000; ++i) jet->AxisControl({0, 0});
    EXPECT_NEAR(jet->roll, 0.0f, 1e-6f);
    EXPECT_NEAR(jet->pitch, 0.0f, 1e-6f);
    jet->roll = jet->pitch = 0.0f;
    before = jet->mainRot;
    frames(50);
    // At full speed there is no nose drop and no hold: nothing turns it.
    EXPECT_TRUE(runtime::approximately(jet->mainRot, before, 1e-3f));
}

TEST_F(FlightSystemTest, SlowAircraftLowersItsNoseHalfADegreePerStep) {
    FlightSystem* jet = makeJet("Jet", {0, 100, 0});
    jet->Speed = 0.0f;  // stays at rest: normalFlySpeed 0
    firstRun();
    frames(1);
    EXPECT_TRUE(runtime::approximately(jet->mainRot, Quaternion::euler(0.5f, 0, 0), 1e-3f));
    frames(1);
    EXPECT_TRUE(runtime::approximately(jet->mainRot, Quaternion::euler(1.0f, 0, 0), 1e-3f));
}

// Only FixedX is on, so pitch eases from 30 degrees while the heading must stay at 20. The
// transform is checked too, to show that the held attitude reaches the aircraft and not just
// mainRot.
TEST_F(FlightSystemTest, SimpleControlHoldsAFixedAxisAtOneDegree) {
    FlightSystem* jet = cruisingJet(Quaternion::euler(30, 20, 0));
    jet->mainRot = Quaternion::euler(30, 20, 0);
    jet->SimpleControl = true;
    jet->FixedX = true;
    frames(500);
    const Vector3 e = jet->mainRot.euler_angles();
    EXPECT_NEAR(e.x, 1.0f, 0.05f);  // one degree, not zero
    EXPECT_NEAR(e.y, 20.0f, 0.05f);
    EXPECT_NEAR(jet->transform().euler_angles().x, 1.0f, 0.1f);
}

struct SpeedUpCase {
    const char* name;
    float delta;
    float speedDelta;
    bool accelerates;
};

// The size of the request is stored but does not scale the push: half and full throttle both move
// MoveSpeed from 50 to 50 + (60 - 50) x 0.02 x 0.5 = 50.1. Zero or a negative request stores 0 and
// leaves the speed alone.
class SpeedUpTest : public FlightSystemTest, public ::testing::WithParamInterface<SpeedUpCase> {};

TEST_P(SpeedUpTest, StoresTheClampedRequestAndAcceleratesOnlyAboveZero) {
    const SpeedUpCase& c = GetParam();
    FlightSystem* jet = makeJet("Jet", {0, 100, 0});
    firstRun();
    frames(1);
    const float before = jet->MoveSpeed;  // 50
    jet->SpeedUp(c.delta);
    EXPECT_FLOAT_EQ(jet->speedDelta, c.speedDelta);
    if (c.accelerates) {
        EXPECT_FLOAT_EQ(jet->MoveSpeed, before + (60.0f - before) * kStep * 0.5f);
    } else {
        EXPECT_FLOAT_EQ(jet->MoveSpeed, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpeedUpTest,
                         ::testing::Values(SpeedUpCase{"Reverse", -1.0f, 0.0f, false},
                                           SpeedUpCase{"Idle", 0.0f, 0.0f, false},
                                           SpeedUpCase{"Half", 0.5f, 0.5f, true},
                                           SpeedUpCase{"Full", 1.0f, 1.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightSystemTest, SpeedRelaxesTowardSpeedUntilAnUnconditionalSpeedUp) {
    FlightSystem* jet = makeJet("Jet", {0, 100, 0});
    firstRun();
    // Set after firstRun(), which would have replaced it with Speed, 50. The negative request
    // stores a speedDelta of 0, which lets the speed relax.
    jet->MoveSpeed = 60.0f;
    jet->SpeedUp(-1.0f);
    frames(1);
    // VelocitySpeed is taken before MoveSpeed relaxes, hence exactly 110. Only then does MoveSpeed
    // drop to 60 - 10 x 0.02 x 0.1 = 59.98; relaxing first would give 109.98 here.
    EXPECT_FLOAT_EQ(jet->VelocitySpeed, 50.0f + 60.0f);
    EXPECT_FLOAT_EQ(jet->MoveSpeed, 60.0f + (50.0f - 60.0f) * kStep * 0.1f);

    jet->SpeedUp();
    const float pulled = jet->MoveSpeed;
    frames(10);
    EXPECT_FLOAT_EQ(jet->speedDelta, 1.0f);
    EXPECT_FLOAT_EQ(jet->MoveSpeed, pulled);  // no relaxation any more
}

// Target straight behind (d = -1), behind at 150 degrees (d = -0.87) and
// beside; the steering point starts on the aim point so only the nudge moves it.
struct BehindCase {
    const char* name;
    float bearing;  // degrees from the nose
    float nudge;
};

class BehindTest : public FlightSystemTest, public ::testing::WithParamInterface<BehindCase> {};

// PositionTarget is the target's place in the world, positionTarget the smoothed steering point.
// The jet sits unrotated at the origin, so world and local directions agree.
TEST_P(BehindTest, OnlyATargetNearlyStraightBehindLiftsTheSteeringPoint) {
    const BehindCase& c = GetParam();
    FlightSystem* jet = makeJet("Jet", {0, 0, 0});
    jet->AutoPilot = true;
    jet->FollowTarget = true;
    const float rad = c.bearing * 3.14159265f / 180.0f;
    const Vector3 to(std::sin(rad), 0.0f, std::cos(rad));
    jet->PositionTarget = to * 500.0f;
    // Reflecting flips z, so a target behind yields an aim point in front. At 150 degrees the
    // direction (0.5, 0, -0.87) becomes (0.5, 0, 0.87), and scaling x by 0.3 gives (0.15, 0,
    // 0.87). Starting there leaves the easing nothing to move.
    const Vector3 r = Vector3::reflect(to, Vector3::forward());
    const Vector3 aim(0.3f * r.x, 0.5f * r.y, r.z);
    jet->positionTarget = aim;
    firstRun();
    frames(1);
    EXPECT_NEAR(jet->positionTarget.x, aim.x, 1e-4f);
    EXPECT_NEAR(jet->positionTarget.y, aim.y + c.nudge, 1e-4f);
    EXPECT_NEAR(jet->positionTarget.z, aim.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, BehindTest,
                         ::testing::Values(BehindCase{"StraightBehind", 180.0f, 0.1f},
                                           BehindCase{"JustOutsideTheCone", 150.0f, 0.0f},
                                           BehindCase{"Beside", 90.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightSystemTest, AutoPilotTurnsAndBanksTowardATargetAhead) {
    FlightSystem* jet = makeJet("Jet", {0, 0, 0});
    jet->AutoPilot = true;
    jet->FollowTarget = true;
    jet->PositionTarget = {300, 0, 1000};  // ahead, to the right
    firstRun();
    frames(30);
    EXPECT_GT(jet->transform().forward().x, 0.05f);                            // turning right
    // A positive dot product with down means the right wing points below the horizon.
    EXPECT_GT(Vector3::dot(jet->transform().right(), Vector3::down()), 0.0f);  // banked right
}

TEST_F(FlightSystemTest, AutoPilotTurnsRoundToATargetStraightBehind) {
    // A computer jet chasing a target that has passed beneath it.
    FlightSystem* jet = cruisingJet();
    jet->RotationSpeed = 5.0f;
    jet->DampingTarget = 20.0f;
    jet->AutoPilot = true;
    jet->FollowTarget = true;
    jet->PositionTarget = {0, 300, -1500};
    // At 0.02 s a step these 1800 steps are 36 simulated seconds. The direction is worked out
    // afterwards because the jet has moved; 0.7 accepts a nose within about 45 degrees of the
    // target.
    frames(60 * 30);  // the turn from straight behind is slow, but it comes
    const Vector3 to = (jet->PositionTarget - jet->transform().position()).normalized();
    EXPECT_GT(Vector3::dot(jet->transform().forward(), to), 0.7f);
}

// Gravity is off, so velocity must equal heading times VelocitySpeed with no sink added. Comparing
// the distance travelled as well catches drift that the final velocity alone would hide.
TEST_F(FlightSystemTest, AutoPilotWithoutTargetFliesStraightAtVelocitySpeed) {
    const Quaternion heading = Quaternion::euler(-10, 30, 0);
    FlightSystem* jet = makeJet("Jet", {0, 100, 0}, heading);
    jet->AutoPilot = true;
    jet->PositionTarget = {1000, 0, 0};  // ignored without FollowTarget
    firstRun();
    frames(100);
    EXPECT_TRUE(runtime::approximately(jet->transform().rotation(), heading, 1e-3f));
    const Vector3 forward = heading * Vector3::forward();
    EXPECT_TRUE(runtime::approximately(body(jet)->velocity(), forward * jet->VelocitySpeed, 1e-3f));
    const Vector3 travelled = jet->transform().position() - Vector3(0, 100, 0);
    EXPECT_NEAR(Vector3::dot(travelled.normalized(), forward), 1.0f, 1e-5f);
}

// Gravity on; the aircraft holds its attitude (auto-pilot, no target).
struct SinkCase {
    const char* name;
    float noseDown;  // degrees
    float speed;     // Speed; VelocitySpeed settles at twice it
    bool sinks;
};

class SinkTest : public FlightSystemTest, public ::testing::WithParamInterface<SinkCase> {};

// The sign is asserted after each step, since a brief upward value could be gone by the end.
// Sinking needs either low speed or a steep nose-down attitude: at VelocitySpeed 80 level flight
// keeps exactly zero, a 60 degree dive does not.
TEST_P(SinkTest, GravityVelocityNeverBecomesPositive) {
    const SinkCase& c = GetParam();
    FlightSystem* jet = makeJet("Jet", {0, 1000, 0}, Quaternion::euler(c.noseDown, 0, 0), true);
    jet->AutoPilot = true;
    jet->Speed = c.speed;
    firstRun();
    for (int i = 0; i < 100; ++i) {
        frames(1);
        ASSERT_LE(jet->gravityVelocity, 0.0f) << "step " << i;
    }
    if (c.sinks) {
        EXPECT_LT(jet->gravityVelocity, -0.5f);
    } else {
        EXPECT_EQ(jet->gravityVelocity, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SinkTest,
                         ::testing::Values(SinkCase{"FastLevel", 0.0f, 40.0f, false},
                                           SinkCase{"FastClimb", -30.0f, 40.0f, false},
                                           SinkCase{"FastDive", 60.0f, 40.0f, true},
                                           SinkCase{"SlowLevel", 0.0f, 5.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightSystemTest, LandingMessageMakesOneLandingStep) {
    FlightSystem* jet = makeJet("Jet", {0, 100, 0}, Quaternion::euler(20, 90, 0), true);
    jet->Speed = 5.0f;  // slow: sink builds up
    firstRun();
    frames(20);
    ASSERT_LT(jet->gravityVelocity, 0.0f);
    jet->roll = 2.0f;

    // Read after the 20 sinking steps, which may themselves turn the nose, so that the comparison
    // covers the landing step alone.
    const Vector3 headingBefore = jet->mainRot.euler_angles();
    const float moveSpeed = jet->MoveSpeed;
    jet->game_object().send_message("Landing");
    EXPECT_TRUE(jet->IsLanding);
    frames(1);
    EXPECT_EQ(jet->gravityVelocity, 0.0f);
    EXPECT_FALSE(jet->IsLanding);  // consumed by the step
    // A landing step uses MoveSpeed alone, 5 here, instead of Speed + MoveSpeed, 10. As the flag
    // is cleared by the step, staying in landing mode takes a new message for the next one.
    EXPECT_FLOAT_EQ(jet->VelocitySpeed, moveSpeed);
    EXPECT_NEAR(jet->roll, 1.0f, 1e-5f);
    // Pitch and bank ease toward one degree, the heading stays.
    const Vector3 e = jet->mainRot.euler_angles();
    EXPECT_LT(e.x, headingBefore.x);
    EXPECT_NEAR(e.y, headingBefore.y, 0.5f);
}

// The same message name accepts a plain integer and a DamagePack: 100 - 30 = 70, then 70 - 20 =
// 50.
TEST_F(FlightSystemTest, ApplyDamageReachesTheInheritedHitPoints) {
    FlightSystem* jet = makeJet("Jet", {0, 100, 0});
    jet->HP = 100;
    firstRun();
    jet->game_object().send_message("ApplyDamage", 30);
    EXPECT_EQ(jet->HP, 70);
    Armament::DamagePack pack;
    pack.Damage = 20;
    jet->game_object().send_message("ApplyDamage", pack);
    EXPECT_EQ(jet->HP, 50);
}

TEST_F(FlightSystemTest, WithoutABodyTheStepDoesNothingButInputStillCounts) {
    GameObject& o = engine->create_object("Glider");
    o.transform().set_position({0, 100, 0});
    auto* jet = o.add_component<FlightSystem>();
    firstRun();
    frames(10);
    EXPECT_EQ(o.transform().position(), Vector3(0, 100, 0));
    EXPECT_EQ(jet->VelocitySpeed, 0.0f);
    // The ten frames have set a non-zero frame time, without which the easing would leave roll at
    // zero.
    jet->AxisControl({1, 0});
    EXPECT_GT(jet->roll, 0.0f);
}

// With SpeedTakeoff and Speed both zero, a ratio of speed to take-off speed is 0 / 0. A NaN from
// it would spread through velocity into position, so both are checked, with gravity on to include
// the sink.
TEST_F(FlightSystemTest, ZeroTakeOffSpeedKeepsTheBodyFinite) {
    FlightSystem* jet = makeJet("Jet", {0, 100, 0}, Quaternion::identity(), true);
    jet->SpeedTakeoff = 0.0f;
    jet->Speed = 0.0f;
    firstRun();
    frames(5);
    const Vector3 v = body(jet)->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_TRUE(std::isfinite(jet->transform().position().y));
}

}  // namespace
