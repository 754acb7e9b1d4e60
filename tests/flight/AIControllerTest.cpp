/*
 * Drives an AI pilot frame by frame and reads back its state, its target, its weapon and the point
 * it steers its jet to. A test builds the jet first, then targets, walls or a battle centre, and
 * calls firstRun() before it steps frames. Many tests then force Target and AIstate by hand to
 * reach one branch without waiting for a lock. Locking draws random numbers, so the tests that
 * depend on a certain draw seed the generator just before the frame they examine.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FlightTestSupport.h"
#include "flight/BattleCenter.h"
#include "weapons/WeaponController.h"

namespace {

using namespace flight_test;
using Stratoform::AIController;
using Stratoform::AIState;
using Stratoform::BattleCenter;
using Stratoform::FlightSystem;

// A pilot at the origin heading +z in still air.
class AIControllerTest : public FlightTest {
  protected:
    // Narrows the tags to two and turns avoidance off, so only the tests that ask for it have
    // their steering changed by obstacles. It also sets the jet and pilot members, which the other
    // helpers use.
    AIController* makePilot(Vector3 position = {0, 0, 0}) {
        jet = makeJet("Pilot", position);
        pilot = jet->game_object().add_component<AIController>();
        pilot->TargetTag = {"Player", "friend"};
        pilot->Avoidance = false;
        return pilot;
    }
    // A weapon controller whose LaunchWeapon(i) shows as CurrentWeapon == i.
    Armament::WeaponController* arm() {
        // Needs makePilot() first, since the controller is added to the object of that jet.
        guns = jet->game_object().add_component<Armament::WeaponController>();
        return guns;
    }
    // Stays true after a shot, so a test sets CurrentWeapon to -1 beforehand to see a new one.
    bool fired() const { return guns->CurrentWeapon == pilot->WeaponSelected; }

    // A seed under which the lock draws in order win (> 80) or lose as given.
    static std::uint64_t seedFor(const std::vector<bool>& wins) {
        // Tries seeds upward until the first draws fit the pattern: {false, true} needs a first
        // draw of at most 80 and a second above 80. The search leaves the generator part way
        // through its sequence, so the caller must seed it again with the result.
        for (std::uint64_t seed = 1;; ++seed) {
            runtime::Random::init_state(seed);
            bool match = true;
            for (bool w : wins) match = match && ((runtime::Random::range(0, 100) > 80) == w);
            if (match) return seed;
        }
    }

    FlightSystem* jet = nullptr;
    AIController* pilot = nullptr;
    Armament::WeaponController* guns = nullptr;
};

TEST_F(AIControllerTest, FirstRunSwitchesOnTheAutoPilotAndFindsTheBattleCentre) {
    GameObject& centre = engine->create_object("CenterOfBattle");
    centre.transform().set_position({10, 200, 30});
    centre.add_component<BattleCenter>();
    makePilot();
    firstRun();
    EXPECT_TRUE(jet->AutoPilot);
    EXPECT_FALSE(jet->FollowTarget);  // a fresh pilot flies straight ahead
    EXPECT_EQ(pilot->flight.get(), jet);
    ASSERT_TRUE(pilot->CenterOfBattle);
    frames(1);
    EXPECT_EQ(pilot->BattlePosition, Vector3(10, 200, 30));
}

TEST_F(AIControllerTest, TimeToLockDelaysTheLockButNotTheShooting) {
    makePilot();
    arm();
    jet->Speed = 0.0f;  // hold station so the target stays ahead
    pilot->TimeToLock = 5.0f;
    pilot->AttackRate = 100;
    GameObject& target = makeTarget("Friend", "friend", {0, 0, 200});
    firstRun();
    // Clears the shots of the first run, so fired() reports only what happens in the loop below.
    guns->CurrentWeapon = -1;
    // Stops short of the 5 s limit, so the last frame cannot step over it and lock.
    while (now() < 4.9f) {
        frames(1);
        ASSERT_FALSE(pilot->Target) << "locked at " << now();
    }
    EXPECT_EQ(pilot->AIstate, AIState::Patrol);
    EXPECT_TRUE(pilot->attacking);
    EXPECT_TRUE(fired());

    // A lock also depends on a random draw, so the frame it comes in is not fixed. The bound of
    // 500 frames turns a pilot that never locks into a failure instead of a hang.
    for (int i = 0; i < 500 && !pilot->Target; ++i) frames(1);
    ASSERT_EQ(pilot->Target.get(), &target);
    // timestatetemp holds the time of the last change of state, here the lock.
    EXPECT_GT(pilot->timestatetemp, 5.0f);
    EXPECT_EQ(pilot->AIstate, AIState::Attacking);
    EXPECT_TRUE(jet->FollowTarget);
}

// Two candidates of one tag; the lock draws of the first frame are fixed.
struct LockCase {
    const char* name;
    Vector3 second;           // the first candidate is 600 ahead
    std::vector<bool> draws;  // win or lose, in the order candidates are met
    int expected;             // index in the lookup order
};

class LockTest : public AIControllerTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockTest, TheFirstCandidateToWinItsDrawIsLocked) {
    const LockCase& c = GetParam();
    makePilot();
    makeTarget("A", "Player", {0, 0, 600});
    makeTarget("B", "Player", c.second);
    firstRun();
    // The lookup order is read from the engine instead of being assumed to match the order of
    // creation; expected is an index into it.
    std::vector<GameObject*> order = engine->find_all_with_tag("Player");
    ASSERT_EQ(order.size(), 2u);
    // Seeded after firstRun(), so draws made there cannot use up the fixed ones. The seed search
    // runs first, as the argument, and init_state() then rewinds the generator.
    runtime::Random::init_state(seedFor(c.draws));
    frames(1);
    ASSERT_TRUE(pilot->Target);
    EXPECT_EQ(pilot->Target.get(), order[static_cast<std::size_t>(c.expected)]);
}

// {true} fixes only the first draw; whatever the second one gives, index 0 must be locked. With
// {false, true} the first candidate loses and index 1 is expected, even at 900 against 600.
INSTANTIATE_TEST_SUITE_P(
    Cases, LockTest,
    ::testing::Values(LockCase{"TieGoesToTheFirstFound", {0, 0, 600}, {true}, 0},
                      LockCase{"TieWhenTheFirstLosesItsDraw", {0, 0, 600}, {false, true}, 1},
                      LockCase{"FartherWinsWhenTheNearerLoses", {0, 0, 900}, {false, true}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AIControllerTest, DeadTargetSendsThePilotBackToPatrolNextFrame) {
    makePilot();
    GameObject& target = makeTarget("Player", "Player", {0, 0, 2000});
    firstRun();
    pilot->Target = &target;
    pilot->AIstate = AIState::Attacking;
    frames(1);
    EXPECT_EQ(jet->PositionTarget, Vector3(0, 0, 2000));
    // Destroyed at once, so the pilot finds its target gone in the very next frame. The reference
    // must not be used after this.
    engine->destroy_immediate(&target);
    frames(1);
    EXPECT_EQ(pilot->AIstate, AIState::Patrol);
    // Equal to the current time because the return to patrol restarts the state clock.
    EXPECT_FLOAT_EQ(pilot->timestatetemp, now());
    EXPECT_EQ(jet->PositionTarget, Vector3(0, 0, 2000));  // keeps flying to the last point
}

TEST_F(AIControllerTest, ChasesThePlayersFakePosition) {
    makePilot();
    GameObject& player = makeTarget("Player", "Player", {0, 0, 2000});
    // Made a child of the player, and moved off the player's position so that the two steering
    // points differ in y and z.
    GameObject& fake = engine->create_object("FakePosition", &player);
    fake.transform().set_position({0, 40, 2100});
    firstRun();
    pilot->Target = &player;
    pilot->AIstate = AIState::Attacking;
    frames(1);
    EXPECT_EQ(jet->PositionTarget, Vector3(0, 40, 2100));
}

TEST_F(AIControllerTest, AlignedAndTooCloseBreaksAwayAndReturnsAfterThreeSeconds) {
    makePilot();
    jet->Speed = 0.0f;
    GameObject& target = makeTarget("Friend", "friend", {0, 0, 50});  // < 300 / 3
    firstRun();
    pilot->Target = &target;
    pilot->AIstate = AIState::Attacking;
    frames(1);
    ASSERT_EQ(pilot->AIstate, AIState::TurnPosition);
    EXPECT_FALSE(pilot->attacking);
    // The state clock restarted on entering the turn, so the three seconds count from here. The
    // loop's 10 s limit guards against a pilot that never returns, and two frames of slack cover
    // the frame in which the limit is crossed.
    const float started = pilot->timestatetemp;
    while (pilot->AIstate == AIState::TurnPosition && now() < 10.0f) frames(1);
    EXPECT_EQ(pilot->AIstate, AIState::Attacking);
    EXPECT_GT(now(), started + 3.0f);
    EXPECT_LT(now(), started + 3.0f + 2.0f * kStep);
}

TEST_F(AIControllerTest, LeavingTheLeashDropsTheTargetAndHeadsForTheCentre) {
    makePilot({0, 0, 1500});
    GameObject& target = makeTarget("Friend", "friend", {0, 0, 3000});
    firstRun();
    pilot->Target = &target;
    pilot->AIstate = AIState::Attacking;
    frames(1);
    EXPECT_EQ(pilot->AIstate, AIState::Idle);
    EXPECT_FALSE(pilot->Target);
    // No battle centre was created, so the pilot falls back to the origin as its centre.
    EXPECT_EQ(jet->PositionTarget, Vector3::zero());
    // Idle lasts a single frame here before the pilot patrols again.
    frames(1);
    EXPECT_EQ(pilot->AIstate, AIState::Patrol);
}

// Steering point after one frame with the floor at 200 and the target at 50.
struct FloorCase {
    const char* name;
    bool fixedFloor;
    AIState state;
    float expectedY;
};

class FloorTest : public AIControllerTest, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(FloorTest, FixedFloorKeepsTheSteeringPointAboveTheCentre) {
    const FloorCase& c = GetParam();
    GameObject& centre = engine->create_object("CenterOfBattle");
    centre.transform().set_position({0, 200, 0});
    centre.add_component<BattleCenter>()->FixedFloor = c.fixedFloor;
    makePilot({0, 300, 0});
    jet->Speed = 40.0f;
    GameObject& target = makeTarget("Friend", "friend", {0, 50, 800});
    firstRun();
    pilot->Target = &target;
    pilot->AIstate = c.state;
    // Restarts the state clock, so the three seconds of a break-away cannot run out during the
    // frame under test.
    pilot->timestatetemp = now();
    // The break-away cases build on this height of 0, while a chase replaces the point with the
    // target's position.
    jet->PositionTarget = {0, 0, 500};
    frames(1);
    EXPECT_FLOAT_EQ(jet->PositionTarget.y, c.expectedY);
}

// In a chase the target's height of 50 is raised to the centre's 200 when the floor is on. A
// break-away adds 20 to the height: 0 + 20 without the floor, 200 + 20 with it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloorTest,
    ::testing::Values(FloorCase{"ChaseWithoutFloor", false, AIState::Attacking, 50.0f},
                      FloorCase{"ChaseOverTheFloor", true, AIState::Attacking, 200.0f},
                      FloorCase{"BreakAwayWithoutFloor", false, AIState::TurnPosition, 20.0f},
                      FloorCase{"BreakAwayOverTheFloor", true, AIState::TurnPosition, 220.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// Walls in front of a pilot whose probes start 10 ahead and reach 100.
struct ProbeCase {
    const char* name;
    // Centres are relative to the aircraft; the test adds its height of 500.
    std::vector<std::pair<Vector3, Vector3>> walls;  // centre, size
    Vector3 expected;       // probe as (right, up, forward) of the aircraft, zero for none
    bool triggers = false;  // the walls are trigger zones, not solid
};

class ProbeTest : public AIControllerTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, SteersAlongTheFirstClearProbe) {
    const ProbeCase& c = GetParam();
    makePilot({0, 500, 0});
    jet->Speed = 0.0f;
    pilot->Avoidance = true;
    // With no tags to look for, the pilot gets no target, so a change of PositionTarget or
    // FollowTarget can only come from avoidance.
    pilot->TargetTag = {};
    // Its own body does not count as an obstacle.
    jet->game_object().add_component<runtime::BoxCollider>()->size = {10, 2.5f, 14};
    for (const auto& [centre, size] : c.walls) {
        auto* wall =
            makeWall(centre + Vector3(0, 500, 0), size).get_component<runtime::BoxCollider>();
        wall->isTrigger = c.triggers;
        // Rebuilt after the flag is set, so that the physics shape takes it on.
        wall->rebuild();
    }
    // A recognisable point that must survive untouched when no probe is blocked.
    jet->PositionTarget = {0, 0, 7};
    firstRun();
    frames(1);
    if (c.expected == Vector3::zero()) {
        EXPECT_EQ(jet->PositionTarget, Vector3(0, 0, 7));
        EXPECT_FALSE(jet->FollowTarget);
    } else {
        // The probes follow the aircraft's own axes as they are now.
        const runtime::Transform& tf = jet->transform();
        const Vector3 probe =
            tf.right() * c.expected.x + tf.up() * c.expected.y + tf.forward() * c.expected.z;
        // The steering point lies 100 from the aircraft whatever the probe: (0, 1, 1) gives about
        // 70.7 up and 70.7 forward.
        const Vector3 expected = tf.position() + probe.normalized() * 100.0f;
        EXPECT_TRUE(runtime::approximately(jet->PositionTarget, expected, 1e-3f))
            << jet->PositionTarget;
        EXPECT_TRUE(jet->FollowTarget);
    }
}

// The ground slab's top is 35 below the aircraft, in the way of the downward diagonal, and the
// ceiling mirrors it. The pillar spans x from -10 to 10 and is 400 tall, so it blocks the forward,
// up and down probes but neither side; right is preferred. Adding a wall from x = 20 to 60 closes
// the right diagonal too and leaves the left.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeTest,
    ::testing::Values(
        ProbeCase{"NothingAhead", {}, Vector3::zero()},
        ProbeCase{"GroundAheadClimbs", {{{0, -40, 60}, {400, 10, 200}}}, {0, 1, 1}},
        ProbeCase{"CeilingAheadDives", {{{0, 40, 60}, {400, 10, 200}}}, {0, -1, 1}},
        ProbeCase{"PillarAheadGoesRight", {{{0, 0, 50}, {20, 400, 10}}}, {1, 0, 1}},
        ProbeCase{"PillarOnTheRightGoesLeft",
                  {{{0, 0, 50}, {20, 400, 10}}, {{40, 0, 50}, {40, 400, 10}}},
                  {-1, 0, 1}},
        ProbeCase{"AllFiveBlockedTurnsBack", {{{0, 0, 50}, {1000, 1000, 10}}}, {0, 0, -1}},
        // A battle zone or a pickup ahead is nothing to fly around.
        ProbeCase{
            "ATriggerZoneIsNoObstacle", {{{0, 0, 50}, {1000, 1000, 10}}}, Vector3::zero(), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
