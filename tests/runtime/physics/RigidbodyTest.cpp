/*
 * Moves balls through the physics world in steps of 0.02 s and compares the result with values
 * worked out by hand. Tests create bodies with ball(), change them through velocities, forces,
 * torques or their transforms, let step() advance the world, and then read the body back. Bodies
 * made in one test share one scene, so they are placed far apart unless contact is wanted. The
 * last test instead runs a crowded scene twice and compares the recorded poses.
 */
#include <cstring>

#include "PhysicsTestSupport.h"

namespace phys_test {
namespace {

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, FreeFallMatchesGravityWithinOnePercentOverOneSecond) {
    // The expectations below use 9.81 as a literal, so the default gravity is pinned first.
    EXPECT_EQ(Physics::gravity(), Vector3(0.0f, -9.81f, 0.0f));
    Rigidbody& rb = ball("Stone", Vector3(0, 100, 0), 0.5f, true);
    rb.angularDrag = 0.0f;
    const int steps = 50;  // 1 s at 0.02 s
    step(steps);
    // After 50 steps the drop is 9.81 × 1 × 1.02 / 2, about 5.003, while the continuous formula
    // gives 4.905. That 2 % gap is wider than the 1 % tolerance, so dt has to stay in the divisor.
    const float t = 1.0f, dt = 0.02f;
    const float g_from_speed = -rb.velocity().y / t;
    // Velocity first, then position, within each step: the drop is g·t·(t + dt)/2.
    const float g_from_drop = (100.0f - rb.position().y) * 2.0f / (t * (t + dt));
    EXPECT_NEAR(g_from_speed, 9.81f, 9.81f * 0.01f);
    EXPECT_NEAR(g_from_drop, 9.81f, 9.81f * 0.01f);
    EXPECT_NEAR(rb.position().x, 0.0f, 1e-6f);
}

TEST_F(RigidbodyTest, GravityIsTheWorldsSettingAndUseGravityOptsOut) {
    Physics::set_gravity(Vector3(0, 0, -2));
    Rigidbody& falling = ball("Falling", Vector3(0, 0, 0), 0.5f, true);
    // Ten units of space keep the two balls from touching, so the exact zero below depends on the
    // gravity flag alone.
    Rigidbody& floating = ball("Floating", Vector3(10, 0, 0), 0.5f, false);
    step(10);
    // Ten steps of 0.02 s at -2 give -0.4. The y check shows that the new vector replaces the
    // default gravity instead of adding to it.
    EXPECT_NEAR(falling.velocity().z, -0.4f, 1e-5f);
    EXPECT_NEAR(falling.velocity().y, 0.0f, 1e-6f);
    EXPECT_EQ(floating.velocity(), Vector3::zero());
}

TEST_F(RigidbodyTest, VelocityChangeSetsTheExactVelocityWhateverTheMass) {
    const Vector3 target(3.0f, -1.5f, 42.0f);
    for (float mass : {0.01f, 1.0f, 2500.0f}) {
        // Bodies of earlier rounds stay in the scene, so log10 of the mass spreads them out: 0.01
        // lands at y = -20, 1 at 0 and 2500 near 34.
        Rigidbody& rb =
            ball("Body" + std::to_string(mass), Vector3(0, 10.0f * std::log10(mass), 0));
        rb.mass = mass;
        rb.set_velocity(Vector3(-7, 2, 1));
        // Starting from (-7, 2, 1) the change is (10, -3.5, 41). These values are exact in float,
        // so the sum can be compared without a tolerance, and it must be readable before a step
        // has run.
        rb.add_force(target - rb.velocity(), ForceMode::VelocityChange);
        EXPECT_EQ(rb.velocity(), target) << "mass " << mass;
        const Vector3 before = rb.position();
        step();
        EXPECT_TRUE(approximately(rb.velocity(), target, 1e-5f)) << "mass " << mass;
        EXPECT_TRUE(approximately(rb.position() - before, target * 0.02f, 1e-5f));
    }
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndStepAsDocumented) {
    struct Case {
        ForceMode mode;
        Vector3 expected;  // velocity after one step from rest, mass 4, push (8, 0, 0)
    };
    // With mass 4 and push 8, Force gives 8 / 4 × 0.02 = 0.04 and Acceleration 8 × 0.02 = 0.16.
    // Impulse divides by the mass but not by time, giving 2, and VelocityChange ignores both,
    // giving 8.
    const Case cases[] = {{ForceMode::Force, Vector3(8.0f / 4.0f * 0.02f, 0, 0)},
                          {ForceMode::Acceleration, Vector3(8.0f * 0.02f, 0, 0)},
                          {ForceMode::Impulse, Vector3(2.0f, 0, 0)},
                          {ForceMode::VelocityChange, Vector3(8.0f, 0, 0)}};
    int i = 0;
    for (const Case& c : cases) {
        Rigidbody& rb = ball("B" + std::to_string(i), Vector3(0, 10.0f * i, 0));
        ++i;
        rb.mass = 4.0f;
        rb.add_force(Vector3(8, 0, 0), c.mode);
        step();
        EXPECT_TRUE(approximately(rb.velocity(), c.expected, 1e-6f))
            << "mode " << static_cast<int>(c.mode) << ": " << rb.velocity();
    }
}

TEST_F(RigidbodyTest, DragSlowsACoastingBodyByOneMinusDragTimesStepEachStep) {
    Rigidbody& rb = ball("Coaster", Vector3::zero());
    rb.drag = 2.0f;
    rb.angularDrag = 3.0f;
    rb.set_velocity(Vector3(10, 0, 0));
    rb.set_angular_velocity(Vector3(0, 1, 0));
    for (int n = 1; n <= 10; ++n) {
        step();
        // The speed is multiplied by 0.96 each step and the spin by 0.94, so after ten steps about
        // 6.65 and 0.54 remain.
        EXPECT_NEAR(rb.velocity().x, 10.0f * std::pow(1.0f - 2.0f * 0.02f, float(n)), 1e-4f);
        EXPECT_NEAR(rb.angular_velocity().y, std::pow(1.0f - 3.0f * 0.02f, float(n)), 1e-5f);
    }
    // Drag of a whole step or more stops the body dead rather than reversing it.
    rb.drag = 80.0f;
    // The factor would be 1 - 80 × 0.02 = -0.6, which has to be held at zero.
    step();
    EXPECT_EQ(rb.velocity(), Vector3::zero());
}

TEST_F(RigidbodyTest, TorqueAboutXTiltsTheNoseDown) {
    Rigidbody& rb = ball("Jet", Vector3::zero());
    for (int i = 0; i < 10; ++i) {
        rb.add_torque(Vector3(1, 0, 0));
        step();
    }
    EXPECT_GT(rb.angular_velocity().x, 0.0f);
    const Vector3 nose = rb.transform().forward();
    // A positive turn about x carries +z towards -y, so the nose drops while z stays close to 1.
    EXPECT_LT(nose.y, -0.01f);
    EXPECT_GT(nose.z, 0.9f);
    EXPECT_NEAR(nose.x, 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, AngularVelocityTurnsTheWayAngleAxisDoes) {
    // The diagonal axis is normalized because the rate below is 90 degrees per second only for a
    // unit axis; it also covers a turn that mixes two components.
    const Vector3 axes[] = {Vector3::right(), Vector3::up(), Vector3::forward(),
                            Vector3(1, 1, 0).normalized()};
    int i = 0;
    for (const Vector3& axis : axes) {
        Rigidbody& rb = ball("Spinner" + std::to_string(i), Vector3(10.0f * i, 0, 0));
        ++i;
        rb.set_angular_velocity(axis * (mathf::PI / 2.0f));  // 90 degrees per second
        // Fifty steps make one second, hence the 90 degrees expected below.
        step(50);
        const Quaternion expected = Quaternion::angle_axis(90.0f, axis);
        EXPECT_LT(Quaternion::angle(rb.rotation(), expected), 0.05f) << "axis " << axis;
    }
    // The conventions' own example: 90 degrees about x puts the nose straight down.
    EXPECT_TRUE(
        approximately(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3(0, -1, 0), 1e-5f));
}

TEST_F(RigidbodyTest, AKinematicBodyIsNotMovedByForcesButFollowsItsTransform) {
    Rigidbody& rb = ball("Platform", Vector3(0, 5, 0), 0.5f, true);
    rb.isKinematic = true;
    step();
    rb.add_force(Vector3(0, 1000, 0));
    rb.add_force(Vector3(5, 0, 0), ForceMode::VelocityChange);
    rb.add_torque(Vector3(0, 100, 0), ForceMode::Impulse);
    step(10);
    // Gravity is on for this ball, so exact equality shows that a kinematic body ignores gravity
    // as well as the forces and torques above.
    EXPECT_EQ(rb.position(), Vector3(0, 5, 0));
    EXPECT_EQ(rb.rotation(), Quaternion::identity());

    rb.transform().set_position(Vector3(0, 5, 1));
    step();
    RaycastHit hit;
    // The ray comes down at z = 1, where a ball of radius 0.5 left at z = 0 would be missed, so a
    // hit means the collider has moved too. The ball's top is at 5.5, which makes the distance 20
    // - 5.5 = 14.5.
    ASSERT_TRUE(Physics::raycast(Vector3(0, 20, 1), Vector3::down(), hit));
    EXPECT_EQ(hit.collider->game_object().name(), "Platform");
    EXPECT_NEAR(hit.distance, 14.5f, 1e-3f);
    // The move shows as the body's velocity for what it pushes.
    EXPECT_NEAR(rb.velocity().z, 1.0f / 0.02f, 1e-2f);
}

TEST_F(RigidbodyTest, LeavingKinematicLetsTheBodyFall) {
    Rigidbody& rb = ball("Ship", Vector3(0, 5, 0), 0.5f, true);
    rb.isKinematic = true;
    step(5);
    EXPECT_EQ(rb.position().y, 5.0f);
    rb.isKinematic = false;
    step(5);
    EXPECT_LT(rb.position().y, 5.0f);
    EXPECT_LT(rb.velocity().y, 0.0f);
}

TEST_F(RigidbodyTest, PosesAndVelocitiesSetBetweenStepsAreHonoured) {
    Rigidbody& rb = ball("Ball", Vector3::zero());
    rb.set_velocity(Vector3(1, 0, 0));
    step();
    // The old velocity must not leak into the next step: x would then end at 100.02 instead of
    // 100, while z gains 10 × 0.02 = 0.2.
    rb.transform().set_position(Vector3(100, 0, 0));
    rb.set_velocity(Vector3(0, 0, 10));
    step();
    EXPECT_TRUE(approximately(rb.position(), Vector3(100, 0, 0.2f), 1e-5f));
    rb.transform().set_rotation(Quaternion::euler(0, 90, 0));
    step();
    EXPECT_LT(Quaternion::angle(rb.rotation(), Quaternion::euler(0, 90, 0)), 1e-3f);
}

TEST_F(RigidbodyTest, ExplosionForceFadesWithDistanceAndLiftsWithTheModifier) {
    Rigidbody& near_body = ball("Near", Vector3(0, 0, 5), 0.5f);
    // At 30 units this ball is outside the blast radius of 10, so its velocity must stay exactly
    // zero.
    Rigidbody& far_body = ball("Far", Vector3(0, 0, 30), 0.5f);
    Rigidbody& lifted = ball("Lifted", Vector3(5, 0, 0), 0.5f);
    for (Rigidbody* rb : {&near_body, &far_body, &lifted}) rb->mass = 2.0f;
    near_body.add_explosion_force(100.0f, Vector3::zero(), 10.0f, 0.0f, ForceMode::Impulse);
    far_body.add_explosion_force(100.0f, Vector3::zero(), 10.0f, 0.0f, ForceMode::Impulse);
    // The ball lies level with the blast centre, so its upward speed can come only from the
    // modifier of 3.
    lifted.add_explosion_force(100.0f, Vector3::zero(), 10.0f, 3.0f, ForceMode::Impulse);
    // Nearest point of the ball is 4.5 away: 100 × (1 − 4.5 / 10) / 2 along +z.
    EXPECT_TRUE(approximately(near_body.velocity(), Vector3(0, 0, 27.5f), 1e-3f));
    EXPECT_EQ(far_body.velocity(), Vector3::zero());
    EXPECT_GT(lifted.velocity().y, 0.0f);
    EXPECT_GT(lifted.velocity().x, 0.0f);
}

TEST_F(RigidbodyTest, TheSameSceneAndInputsGiveTheSameTrajectoryBitForBit) {
    // Each run rebuilds the engine and the scene from nothing, so state left by the first run
    // would show up as a difference in the second.
    auto run = [this]() {
        std::vector<float> trace;
        engine.reset();
        start();
        terrain("Ground", Vector3(-50, 0, -50), 100.0f, 0.0f, 17, 17);
        std::vector<Rigidbody*> bodies;
        // Neighbours in a row are 0.7 apart sideways and 0.9 in height, less than the diameter of
        // 1 on either axis, so the balls start clear of each other but can collide as they fall.
        for (int i = 0; i < 12; ++i) {
            Rigidbody& rb =
                ball("Ball" + std::to_string(i),
                     Vector3(float(i % 4) * 0.7f, 2.0f + float(i) * 0.9f, float(i / 4) * 0.6f),
                     0.5f, true);
            rb.set_velocity(Vector3(float(i) * 0.3f - 1.5f, 0, 1.0f - float(i) * 0.2f));
            rb.get_component<SphereCollider>()->bounciness = 0.4f;
            bodies.push_back(&rb);
        }
        for (int s = 0; s < 120; ++s) {
            bodies[3]->add_torque(Vector3(0.5f, 0, 0));
            step();
            for (Rigidbody* rb : bodies) {
                Vector3 p = rb->position();
                Quaternion q = rb->rotation();
                // Seven floats per ball and step make 12 × 120 × 7 = 10080 values per run.
                trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
            }
        }
        return trace;
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    // The sizes must agree before the comparison, because memcmp reads the first trace's byte
    // count from both. Comparing bytes also catches differences that == on floats would hide, such
    // as 0 against -0.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace phys_test
