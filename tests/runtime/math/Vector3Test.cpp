/*
 * Checks vector arithmetic and the stateful movement helpers of Vector3, with a shorter pass over
 * the matching Vector2 operations. Results are compared with hand-computed values or with
 * properties such as length, angle and side of the target. Zero, parallel and opposite vectors
 * appear throughout, because normalizing or taking a cross product breaks down there. Angles are
 * reported in degrees, while rotate_towards takes its step in radians. smooth_damp keeps its state
 * in the caller's velocity, which has to be reset before an unrelated motion starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace runtime {
namespace {

// Asserted ahead of the length and angle checks for opposite vectors, where a zero cross product
// could turn into NaN.
bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Right x up gives forward. The numeric row works out as (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3,
// 6, -3).
TEST(Vector3, CrossFollowsTheStandardFormula) {
    EXPECT_EQ(Vector3::cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::cross({1, 2, 3}, {4, 5, 6}), Vector3(-3, 6, -3));
}

// A vector as short as 1e-6 has no dependable direction and becomes exactly zero rather than a
// unit vector. normalize changes the vector in place, while normalized returns the result.
TEST(Vector3, NormalizedIsZeroForTinyVectors) {
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_TRUE(approximately(Vector3(3, 0, 4).normalized(), {0.6f, 0, 0.8f}));
    Vector3 v{0, 0, 5};
    v.normalize();
    EXPECT_EQ(v, Vector3::forward());
}

TEST(Vector3, IndexingAndBounds) {
    Vector3 v{1, 2, 3};
    v[2] = 7;
    EXPECT_EQ(v[0] + v[1] + v[2], 10.0f);
    // Indices outside 0..2 throw instead of reading past the components, negative ones included.
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
}

TEST(Vector3, AnglesUnsignedSignedAndDegenerate) {
    struct Case {
        Vector3 from, to;
        float angle;
    };
    // A zero vector has no direction and gives 0. The last row guards precision: a slope of 1e-4
    // is about 0.0057 degrees, but its cosine rounds to 1 in float, so an acos of that would give
    // 0 and miss the tolerance.
    const Case cases[] = {{{1, 0, 0}, {0, 0, 1}, 90},
                          {{1, 0, 0}, {-2, 0, 0}, 180},
                          {{1, 0, 0}, {3, 0, 0}, 0},
                          {{1, 0, 0}, {1, 1, 0}, 45},
                          {{0, 0, 0}, {1, 0, 0}, 0},
                          {{1, 2, 3}, {1, 2, 3.0001f}, 0},
                          {{1, 0, 0}, {1, 1e-4f, 0}, 0.0057296f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " " << c.to);
        EXPECT_NEAR(Vector3::angle(c.from, c.to), c.angle, 1e-3f);
    }
    // Turning right is positive about up, as a positive yaw is.
    EXPECT_NEAR(Vector3::signed_angle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f,
                1e-4f);
    // Swapping the two vectors flips the sign but not the size.
    EXPECT_NEAR(Vector3::signed_angle(Vector3::right(), Vector3::forward(), Vector3::up()), -90.0f,
                1e-4f);
}

TEST(Vector3, LerpAndSlerpClampTheFraction) {
    const Vector3 a{1, 0, 0}, b{0, 0, 2};
    EXPECT_EQ(Vector3::lerp(a, b, -0.5f), a);
    EXPECT_EQ(Vector3::lerp(a, b, 1.5f), b);
    // Extrapolates along the line: a + 2 * (b - a) = (1 - 2, 0, 2 * 2) = (-1, 0, 4).
    EXPECT_TRUE(approximately(Vector3::lerp_unclamped(a, b, 2.0f), {-1, 0, 4}));
    EXPECT_TRUE(approximately(Vector3::slerp(a, b, -0.5f), a));
    EXPECT_TRUE(approximately(Vector3::slerp(a, b, 1.5f), b));
    // Unclamped keeps turning: 180 degrees at t = 2, length 3.
    EXPECT_TRUE(approximately(Vector3::slerp_unclamped(a, b, 2.0f), {-3, 0, 0}))
        << Vector3::slerp_unclamped(a, b, 2.0f);
}

TEST(Vector3, SlerpTurnsByAngleAndMovesLengthLinearly) {
    struct Case {
        Vector3 a, b;
        float t;
        float length, angle_from_a;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 2}, 0.5f, 1.5f, 45.0f},
        {{1, 0, 0}, {0, 0, 2}, 0.25f, 1.25f, 22.5f},
        {{0, 3, 0}, {0, 0, -1}, 0.5f, 2.0f, 45.0f},
        {{1, 0, 0}, {-3, 0, 0}, 0.5f, 2.0f, 90.0f},   // opposite: a fixed perpendicular
        {{0, 0, 1}, {0, 0, -1}, 0.25f, 1.0f, 45.0f},  // opposite along forward
        {{2, 0, 0}, {4, 0, 0}, 0.5f, 3.0f, 0.0f},     // parallel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " " << c.b << " t=" << c.t);
        const Vector3 r = Vector3::slerp(c.a, c.b, c.t);
        ASSERT_TRUE(finite(r)) << r;
        EXPECT_NEAR(r.magnitude(), c.length, 1e-4f);
        // For opposite ends any perpendicular plane would be acceptable, so the check covers the
        // angle from a and not the direction itself.
        EXPECT_NEAR(Vector3::angle(c.a, r), c.angle_from_a, 1e-2f);
        // Stays in the plane of a and b (when they span one).
        const Vector3 n = Vector3::cross(c.a, c.b);
        // Parallel and opposite rows have a zero cross product and so define no plane to test
        // against.
        if (n.sqr_magnitude() > 1e-6f) {
            EXPECT_NEAR(Vector3::dot(n.normalized(), r), 0.0f, 1e-4f);
        }
    }
    // A zero end falls back to the straight blend.
    EXPECT_TRUE(approximately(Vector3::slerp({0, 0, 0}, {2, 0, 0}, 0.5f), {1, 0, 0}));
}

TEST(Vector3, MoveAndRotateTowardsAreBounded) {
    // The distance is 5, so a step of 1 covers a fifth of it: {0.6, 0, 0.8}. A step of 9 would
    // pass the target and returns it exactly.
    EXPECT_TRUE(approximately(Vector3::move_towards({0, 0, 0}, {3, 0, 4}, 1.0f), {0.6f, 0, 0.8f}));
    EXPECT_EQ(Vector3::move_towards({0, 0, 0}, {3, 0, 4}, 9.0f), Vector3(3, 0, 4));

    // An eighth of a full turn, 45 degrees, written in radians because that is the unit of the
    // rotation limit.
    const float quarter = mathf::PI / 4.0f;
    // The two limits act independently: the direction turns by at most 45 of the 90 degrees, and
    // the length grows from 1 towards 3 by at most 0.5, giving 1.5.
    const Vector3 r = Vector3::rotate_towards({0, 0, 1}, {3, 0, 0}, quarter, 0.5f);
    EXPECT_NEAR(Vector3::angle({0, 0, 1}, r), 45.0f, 1e-3f);
    EXPECT_NEAR(r.magnitude(), 1.5f, 1e-5f);
    EXPECT_TRUE(
        approximately(Vector3::rotate_towards({0, 0, 1}, {3, 0, 0}, 10.0f, 10.0f), {3, 0, 0}));
    // Opposite directions still turn, without NaN.
    const Vector3 back = Vector3::rotate_towards({0, 0, 1}, {0, 0, -1}, quarter, 0.0f);
    ASSERT_TRUE(finite(back));
    EXPECT_NEAR(Vector3::angle({0, 0, 1}, back), 45.0f, 1e-3f);
}

TEST(Vector3, SmoothDampReachesTargetWithoutOvershoot) {
    const Vector3 start{0, 0, 0}, target{10, -5, 3};
    Vector3 position = start;
    Vector3 velocity;
    for (int frame = 0; frame < 600; ++frame) {
        position = Vector3::smooth_damp(position, target, velocity, 0.3f, mathf::INF, 1.0f / 60);
        // The dot product stays non-negative until the position crosses the plane through the
        // target perpendicular to the path, so it detects an overshoot in any direction.
        ASSERT_GE(Vector3::dot(target - position, target - start), 0.0f) << "overshot at " << frame;
    }
    EXPECT_TRUE(approximately(position, target, 1e-3f)) << position;

    // Fast towards the target with a long step: stops on it.
    velocity = {0, 0, 50};
    EXPECT_EQ(Vector3::smooth_damp({0, 0, 0}, {0, 0, 1}, velocity, 0.3f, mathf::INF, 0.1f),
              Vector3(0, 0, 1));
    // Arrival also clears the velocity; a leftover value would push the next call past the target.
    EXPECT_EQ(velocity, Vector3::zero());

    // A speed limit caps the distance covered per step.
    position = start;
    // The velocity must start from zero again, since it belongs to the previous motion.
    velocity = {};
    const Vector3 next = Vector3::smooth_damp(position, {1000, 0, 0}, velocity, 0.1f, 5.0f, 0.1f);
    // The cap is 5 * 0.1 = 0.5 units for this step, with 0.1 percent slack for rounding.
    EXPECT_LE(next.magnitude(), 5.0f * 0.1f * 1.001f);
}

TEST(Vector3, ReflectAndProject) {
    struct Case {
        Vector3 v, n, reflect, project, on_plane;
    };
    // The normals are unit length. Reflecting subtracts twice the projection: {2, 3, 4} about x
    // becomes 2 - 2 * 2 = -2 with y and z kept. In each row project and on_plane add up to v.
    const Case cases[] = {
        {{1, -1, 0}, {0, 1, 0}, {1, 1, 0}, {0, -1, 0}, {1, 0, 0}},
        {{0, 0, 5}, {0, 0, -1}, {0, 0, -5}, {0, 0, 5}, {0, 0, 0}},
        {{2, 3, 4}, {1, 0, 0}, {-2, 3, 4}, {2, 0, 0}, {0, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.v << " n=" << c.n);
        EXPECT_TRUE(approximately(Vector3::reflect(c.v, c.n), c.reflect));
        EXPECT_TRUE(approximately(Vector3::project(c.v, c.n), c.project));
        EXPECT_TRUE(approximately(Vector3::project_on_plane(c.v, c.n), c.on_plane));
    }
    // The normal of project need not be unit length; a zero one projects to zero.
    EXPECT_TRUE(approximately(Vector3::project({2, 3, 4}, {0, 5, 0}), {0, 3, 0}));
    // With a zero normal the division by its squared length has to be avoided.
    EXPECT_EQ(Vector3::project({2, 3, 4}, {}), Vector3::zero());
}

TEST(Vector3, ComponentwiseAndClampMagnitude) {
    EXPECT_EQ(Vector3::scale({1, 2, 3}, {2, 3, 4}), Vector3(2, 6, 12));
    EXPECT_EQ(Vector3::min({1, 5, 3}, {2, 3, 4}), Vector3(1, 3, 3));
    EXPECT_EQ(Vector3::max({1, 5, 3}, {2, 3, 4}), Vector3(2, 5, 4));
    // A length of 10 limited to 5 halves each component, keeping the direction; a vector already
    // under the limit comes back unchanged.
    EXPECT_TRUE(approximately(Vector3::clamp_magnitude({0, 6, 8}, 5.0f), {0, 3, 4}));
    EXPECT_EQ(Vector3::clamp_magnitude({0, 3, 0}, 5.0f), Vector3(0, 3, 0));
}

// Mirrors the Vector3 rules in two dimensions: unsigned angles in degrees, 0 for a zero vector,
// tiny vectors normalized to zero, and a clamped lerp beside an unclamped one.
TEST(Vector2, BasicsAndAngle) {
    EXPECT_FLOAT_EQ(Vector2::angle({1, 0}, {0, -3}), 90.0f);
    EXPECT_EQ(Vector2::angle({0, 0}, {1, 0}), 0.0f);
    EXPECT_EQ(Vector2(1e-6f, 0).normalized(), Vector2::zero());
    EXPECT_EQ(Vector2::lerp({0, 0}, {2, 4}, 2.0f), Vector2(2, 4));
    EXPECT_EQ(Vector2::lerp({0, 0}, {2, 4}, -1.0f), Vector2(0, 0));
    EXPECT_EQ(Vector2::lerp_unclamped({0, 0}, {2, 4}, 2.0f), Vector2(4, 8));
    // The offset is (3, 4), so the distance is 5.
    EXPECT_FLOAT_EQ(Vector2::distance({1, 1}, {4, 5}), 5.0f);
    EXPECT_EQ(Vector2::move_towards({0, 0}, {0, 10}, 3.0f), Vector2(0, 3));
    EXPECT_FLOAT_EQ(Vector2::clamp_magnitude({6, 8}, 5.0f).magnitude(), 5.0f);
    EXPECT_EQ(Vector2::scale({2, 3}, {4, 5}), Vector2(8, 15));
}

}  // namespace
}  // namespace runtime
