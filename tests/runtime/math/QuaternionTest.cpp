/*
 * Checks that Quaternion keeps one set of rotation conventions across construction, composition,
 * read-back and interpolation. Euler angles, axis-angle pairs and direction vectors go in, and the
 * result is judged by rotating known vectors or by comparing it with an equivalent rotation built
 * another way. The tests rely on approximately treating q and -q as equal, since both describe the
 * same rotation, whereas == compares components exactly. Degenerate input such as zero vectors,
 * parallel directions and the euler poles must still give finite, defined results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/math/Quaternion.h"

namespace runtime {
namespace {

// Flips all four components, which gives the same rotation with the opposite sign. It is not the
// inverse, which would reverse the rotation.
Quaternion negated(const Quaternion& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// Asserted before the accuracy checks on degenerate input, so that a NaN or infinity stops the
// test with a clear message.
bool finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Each row turns a basis vector by 90 degrees about one or two axes, so the expected vector can be
// worked out by hand and a wrong sign or order shows up as a different axis.
TEST(Quaternion, EulerAxesFollowTheWorldConventions) {
    struct Case {
        Vector3 euler, v, rotated;
    };
    const Case cases[] = {
        {{90, 0, 0}, Vector3::forward(), {0, -1, 0}},   // positive x lowers the nose
        {{-90, 0, 0}, Vector3::forward(), {0, 1, 0}},   // negative x raises it
        {{0, 90, 0}, Vector3::forward(), {1, 0, 0}},    // positive y turns right
        {{0, -90, 0}, Vector3::forward(), {-1, 0, 0}},  //
        {{0, 0, 90}, Vector3::right(), {0, 1, 0}},      // standard formula about z
        {{0, 0, 90}, Vector3::forward(), {0, 0, 1}},    // roll keeps the nose
        // Order: z, then x, then y.
        {{90, 90, 0}, Vector3::forward(), {0, -1, 0}},  // y after x: down stays down
        {{0, 90, 90}, Vector3::up(), {0, 0, 1}},        // z first sends up to left, y to forward
        {{90, 0, 90}, Vector3::up(), {-1, 0, 0}},       // z first, then x leaves left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler " << c.euler << " of " << c.v);
        const Vector3 r = Quaternion::euler(c.euler) * c.v;
        EXPECT_TRUE(approximately(r, c.rotated)) << r;
    }
}

// The product applies its right operand first, so qy * qx * qz turns about z, then x, then y.
TEST(Quaternion, EulerComposesYThenXThenZ) {
    const Quaternion qx = Quaternion::angle_axis(30, Vector3::right());
    const Quaternion qy = Quaternion::angle_axis(45, Vector3::up());
    const Quaternion qz = Quaternion::angle_axis(60, Vector3::forward());
    const Quaternion e = Quaternion::euler(30, 45, 60);
    EXPECT_TRUE(approximately(e, qy * qx * qz)) << e;
    // With three non-zero angles the orders really differ; these two checks show that the match
    // above is not just a loose tolerance.
    EXPECT_FALSE(approximately(e, qz * qx * qy));
    EXPECT_FALSE(approximately(e, qx * qy * qz));
    EXPECT_TRUE(approximately(Quaternion::euler(Vector3{30, 45, 60}), e));
}

TEST(Quaternion, ProductAppliesRightOperandFirst) {
    const Quaternion a = Quaternion::euler(10, 70, -20);
    const Quaternion b = Quaternion::angle_axis(33, {1, 2, 3});
    const Vector3 v{0.3f, -2, 5};
    EXPECT_TRUE(approximately((a * b) * v, a * (b * v)));
    EXPECT_FALSE(approximately((a * b) * v, b * (a * v)));
}

// Angles come back in [0, 360), so -30 reads as 330 and 400 as 40. The x inputs stay within
// -90..90, because a steeper pitch has an equivalent triple with x in that band and would not read
// back as written.
TEST(Quaternion, EulerAnglesReadBackInRange) {
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, 400, 0}, {0, 40, 0}},
        {{10, -20, 370}, {10, 340, 10}},
        {{0, -720, -1}, {0, 0, 359}},
        {{45, 90, 135}, {45, 90, 135}},
        {{-89, 181, -179}, {271, 181, 181}},
        {{90, 30, 0}, {90, 30, 0}},
        {{-90, 30, 0}, {270, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "euler " << c.in);
        const Vector3 out = Quaternion::euler(c.in).euler_angles();
        EXPECT_TRUE(approximately(out, c.out, 2e-3f)) << out;
    }
}

// Compares rotations instead of angles, since many triples describe one rotation: x = 135 may come
// back as 45 with y and z turned by 180.
TEST(Quaternion, EulerAnglesRoundTripIncludingThePoles) {
    // The values cluster just before, on and just after 90 and 270, where y and z turn about the
    // same line and cannot be told apart. 1000 covers several whole turns: 1000 - 720 = 280.
    const float xs[] = {0,   30,      -45, 89,  89.99f,  90,      90.01f, 91,  135,
                        180, 269.99f, 270, -90, -89.99f, -90.01f, 359.9f, 1000};
    const float ys[] = {0, 45, -170, 180, 400};
    const float zs[] = {0, 20, -120, 200};
    for (float x : xs) {
        for (float y : ys) {
            for (float z : zs) {
                SCOPED_TRACE(::testing::Message()
                             << "euler (" << x << ", " << y << ", " << z << ")");
                const Quaternion q = Quaternion::euler(x, y, z);
                const Vector3 e = q.euler_angles();
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(e[i], 0.0f);
                    EXPECT_LT(e[i], 360.0f);
                }
                // Feeding the angles back through euler must rebuild the rotation, even at a pole
                // where y and z themselves differ from the input.
                EXPECT_TRUE(approximately(Quaternion::euler(e), q)) << e;
            }
        }
    }
}

// At a pole only a combination of y and z survives, so the read-back puts all of it in y and
// leaves z at 0.
TEST(Quaternion, PolesReadBackWithZeroRoll) {
    // At x = 90 only y - z matters; z reads back 0 and y carries the difference.
    const Vector3 e = Quaternion::euler(90, 30, 20).euler_angles();
    EXPECT_TRUE(approximately(e, {90, 10, 0}, 2e-3f)) << e;
    // At x = -90 the sum counts instead of the difference: 30 + 20 = 50.
    const Vector3 s = Quaternion::euler(-90, 30, 20).euler_angles();
    EXPECT_TRUE(approximately(s, {270, 50, 0}, 2e-3f)) << s;
}

// The axis need not be unit length on the way in, but comes back normalized, so {1, 2, 3} is
// compared with its unit vector.
TEST(Quaternion, AngleAxisRoundTrip) {
    struct Case {
        float degrees;
        Vector3 axis;
    };
    const Case cases[] = {{90, {0, 1, 0}}, {30, {1, 2, 3}}, {179, {0, 0, -1}}, {0.5f, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        float degrees = 0;
        Vector3 axis;
        Quaternion::angle_axis(c.degrees, c.axis).to_angle_axis(degrees, axis);
        EXPECT_NEAR(degrees, c.degrees, 1e-3f);
        EXPECT_TRUE(approximately(axis, c.axis.normalized()));
    }
    // Starts at -1 so that the check for 0 proves to_angle_axis wrote the value. The identity has
    // no axis of its own, and the x axis is what it must report.
    float degrees = -1;
    Vector3 axis;
    Quaternion::identity().to_angle_axis(degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_EQ(axis, Vector3::right());
    EXPECT_EQ(Quaternion::angle_axis(45, Vector3::zero()), Quaternion::identity());
}

// Forward is matched exactly in direction, while up is a hint that only fixes the roll. The table
// includes forward and up vectors that are neither unit length nor perpendicular.
TEST(Quaternion, LookRotationMapsForwardAndUp) {
    struct Case {
        Vector3 forward, up;
    };
    const Case cases[] = {{{0, 0, 1}, {0, 1, 0}},
                          {{1, 0, 0}, {0, 1, 0}},
                          {{0, 0, -1}, {0, 1, 0}},
                          {{1, 2, 3}, {0, 1, 0}},
                          {{1, 2, 3}, {1, 0, 0}},
                          {{0, -1, 1}, {0, 5, 0}},
                          {{-4, 0.5f, -2}, {0.2f, 1, -0.3f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "forward " << c.forward << " up " << c.up);
        const Quaternion q = Quaternion::look_rotation(c.forward, c.up);
        EXPECT_NEAR(std::sqrt(Quaternion::dot(q, q)), 1.0f, 1e-5f);
        EXPECT_TRUE(approximately(q * Vector3::forward(), c.forward.normalized()));
        // The expected up is the part of the hint perpendicular to forward. For forward {0, -1, 1}
        // and up {0, 5, 0} that is {0, 2.5, 2.5}, normalized to about {0, 0.707, 0.707}.
        const Vector3 expected_up = Vector3::project_on_plane(c.up, c.forward).normalized();
        EXPECT_TRUE(approximately(q * Vector3::up(), expected_up)) << q * Vector3::up();
    }
    EXPECT_TRUE(approximately(Quaternion::look_rotation({1, 0, 0}), Quaternion::euler(0, 90, 0)));
    EXPECT_EQ(Quaternion::look_rotation(Vector3::zero()), Quaternion::identity());
}

// When forward is parallel to up their cross product vanishes, and normalizing it could yield NaN.
// The roll is then arbitrary, so the test checks only that the result is finite and points along
// forward.
TEST(Quaternion, LookRotationAlongUpHasNoNaN) {
    const Vector3 forwards[] = {{0, 1, 0}, {0, -3, 0}, {0, 1, 1e-7f}};
    for (const Vector3& f : forwards) {
        SCOPED_TRACE(::testing::Message() << f);
        const Quaternion q = Quaternion::look_rotation(f, Vector3::up());
        ASSERT_TRUE(finite(q)) << q;
        EXPECT_TRUE(approximately(q * Vector3::forward(), f.normalized(), 1e-3f));
    }
    const Quaternion zero_up = Quaternion::look_rotation({1, 0, 0}, Vector3::zero());
    ASSERT_TRUE(finite(zero_up));
    EXPECT_TRUE(approximately(zero_up * Vector3::forward(), {1, 0, 0}));
}

// Input lengths do not matter, only directions. For opposite vectors the cross product is zero and
// any perpendicular axis will do, so the test checks where from lands and does not prescribe an
// axis.
TEST(Quaternion, FromToRotationIncludingOpposites) {
    struct Case {
        Vector3 from, to;
    };
    const Case cases[] = {{{0, 0, 1}, {1, 0, 0}},  {{1, 2, 3}, {-3, 0.5f, 2}},
                          {{0, 0, 2}, {0, 0, 5}},  {{0, 0, 1}, {0, 0, -1}},
                          {{1, 0, 0}, {-2, 0, 0}}, {{1, 1, 1}, {-1, -1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        const Quaternion q = Quaternion::from_to_rotation(c.from, c.to);
        ASSERT_TRUE(finite(q)) << q;
        EXPECT_TRUE(approximately(q * c.from.normalized(), c.to.normalized())) << q;
        // The rotation angle must equal the angle between the vectors, which rules out an extra
        // twist about the target direction.
        EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), q), Vector3::angle(c.from, c.to),
                    1e-2f);
    }
}

TEST(Quaternion, InterpolationsClampTheFraction) {
    const Quaternion a = Quaternion::euler(10, 20, 30);
    const Quaternion b = Quaternion::euler(-40, 100, 5);
    EXPECT_TRUE(approximately(Quaternion::lerp(a, b, -1.0f), a));
    EXPECT_TRUE(approximately(Quaternion::lerp(a, b, 2.0f), b));
    EXPECT_TRUE(approximately(Quaternion::slerp(a, b, -1.0f), a));
    EXPECT_TRUE(approximately(Quaternion::slerp(a, b, 2.0f), b));
    // Guards the clamped checks above: without the clamp, a fraction of 2 must land beyond b.
    EXPECT_FALSE(approximately(Quaternion::lerp_unclamped(a, b, 2.0f), b));

    const Quaternion yaw30 = Quaternion::angle_axis(30, Vector3::up());
    // Extrapolation keeps the turning rate, so twice a yaw of 30 degrees is 60.
    EXPECT_TRUE(approximately(Quaternion::slerp_unclamped(Quaternion::identity(), yaw30, 2.0f),
                              Quaternion::angle_axis(60, Vector3::up())));
    EXPECT_TRUE(approximately(Quaternion::slerp(Quaternion::identity(), yaw30, 0.5f),
                              Quaternion::angle_axis(15, Vector3::up())));
}

TEST(Quaternion, LerpAndSlerpTakeTheShortWay) {
    const Quaternion id = Quaternion::identity();
    // Same rotation with the other sign: blending must not swing through 360.
    const Quaternion yaw60_flipped = negated(Quaternion::angle_axis(60, Vector3::up()));
    const Quaternion yaw350 = Quaternion::angle_axis(350, Vector3::up());  // w < 0
    const Quaternion yaw30 = Quaternion::angle_axis(30, Vector3::up());
    const Quaternion yaw_minus5 = Quaternion::angle_axis(-5, Vector3::up());
    // The dot product with the identity is negative here, so one end has to change sign before
    // blending. Halfway to 60 is then 30, and halfway to 350 is -5 rather than 175.
    EXPECT_TRUE(approximately(Quaternion::lerp(id, yaw60_flipped, 0.5f), yaw30));
    EXPECT_TRUE(approximately(Quaternion::slerp(id, yaw60_flipped, 0.5f), yaw30));
    EXPECT_TRUE(approximately(Quaternion::lerp(id, yaw350, 0.5f), yaw_minus5));
    EXPECT_TRUE(approximately(Quaternion::slerp(id, yaw350, 0.5f), yaw_minus5));
    // A straight blend of two unit quaternions is shorter than 1 and must be rescaled to remain a
    // pure rotation.
    const Quaternion l = Quaternion::lerp(id, yaw350, 0.3f);
    EXPECT_NEAR(std::sqrt(Quaternion::dot(l, l)), 1.0f, 1e-6f);  // normalised blend
}

TEST(Quaternion, AngleInverseAndSignInsensitiveEquality) {
    const Quaternion q = Quaternion::euler(20, -70, 130);
    EXPECT_TRUE(approximately(q, negated(q)));
    EXPECT_NE(q, negated(q));  // == is exact
    EXPECT_TRUE(approximately(q * Quaternion::inverse(q), Quaternion::identity()));
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 90, 0)), 90, 1e-3f);
    // 270 degrees one way is 90 the other, and angle reports the smaller.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::euler(0, 270, 0)), 90, 1e-3f);
    // Guards precision at small angles. The cosine of half of 0.005 degrees differs from 1 by
    // about 1e-9, far below the float spacing there, so an acos of a float dot product would
    // return 0.
    EXPECT_NEAR(Quaternion::angle(q, q * Quaternion::euler(0.005f, 0, 0)), 0.005f, 5e-4f);
    // Sets an upper limit on the tolerance of approximately: 0.05 degrees must already count as a
    // different rotation.
    EXPECT_FALSE(approximately(q, q * Quaternion::euler(0.05f, 0, 0)));
    EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
}

TEST(Quaternion, RotateTowardsStepsWithoutPassing) {
    const Quaternion from = Quaternion::identity();
    const Quaternion to = Quaternion::euler(0, 90, 0);
    const Quaternion step = Quaternion::rotate_towards(from, to, 30);
    EXPECT_TRUE(approximately(step, Quaternion::euler(0, 30, 0))) << step;
    // A step longer than the remaining 90 degrees returns the target itself, hence the exact
    // comparison. Equal ends must do the same, although their angle of 0 cannot be used as a
    // divisor.
    EXPECT_EQ(Quaternion::rotate_towards(from, to, 120), to);
    EXPECT_EQ(Quaternion::rotate_towards(to, to, 5), to);
}

}  // namespace
}  // namespace runtime
