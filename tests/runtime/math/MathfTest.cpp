/*
 * Checks the scalar helpers in mathf: rounding and saturating float-to-int conversion, wrapping,
 * shortest angle differences, interpolation, bounded steps and spring damping. Table-driven tests
 * push rows of inputs through a function, and SCOPED_TRACE puts the row's input into the failure
 * message. The damping tests own a velocity variable that smooth_damp reads and rewrites, so its
 * value must survive from one call to the next. Exact comparison is used where a result must land
 * on a bound or a representable value, and a tolerance where rounding is expected.
 */
#include <gtest/gtest.h>

#include <climits>
#include <type_traits>

#include "runtime/math/Mathf.h"

namespace runtime {
namespace {

using namespace mathf;

// Ties go to the even neighbour, so 1.5 and 2.5 both give 2 while 3.5 gives 4. The last row is
// 2^23 + 1, where floats are 1 apart: computing floor(x + 0.5) would round the sum up to 8388610,
// so the row catches that shortcut.
TEST(Mathf, RoundsHalfToEven) {
    struct Case {
        float in;
        float out;
    };
    const Case cases[] = {{0.5f, 0.0f},
                          {1.5f, 2.0f},
                          {2.5f, 2.0f},
                          {3.5f, 4.0f},
                          {-0.5f, 0.0f},
                          {-1.5f, -2.0f},
                          {-2.5f, -2.0f},
                          {0.49f, 0.0f},
                          {0.51f, 1.0f},
                          {-0.51f, -1.0f},
                          {7.0f, 7.0f},
                          {-2.4f, -2.0f},
                          {8388609.0f, 8388609.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // A result of -0 for the input -0.5 also passes, because -0.0f == 0.0f.
        EXPECT_EQ(mathf::round(c.in), c.out);
        EXPECT_EQ(round_to_int(c.in), static_cast<int>(c.out));
    }
}

TEST(Mathf, IntConversionsFloorCeilAndSaturate) {
    EXPECT_EQ(floor_to_int(-1.2f), -2);
    EXPECT_EQ(ceil_to_int(-1.2f), -1);
    EXPECT_EQ(floor_to_int(1.8f), 1);
    EXPECT_EQ(ceil_to_int(1.2f), 2);
    // 3e9 lies beyond INT_MAX (2147483647). A plain cast of such a value is undefined behaviour,
    // so the conversions must clamp before casting, and NaN, which has no nearest bound, maps to
    // 0.
    EXPECT_EQ(round_to_int(3e9f), INT_MAX);
    EXPECT_EQ(floor_to_int(-3e9f), INT_MIN);
    EXPECT_EQ(ceil_to_int(INF), INT_MAX);
    EXPECT_EQ(round_to_int(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Mathf, RepeatAndPingPongWrapNegatives) {
    struct Case {
        float t, length, repeat, ping_pong;
    };
    // Repeat has period length, ping_pong has period 2 * length. For t = -1 and length 3, repeat
    // gives -1 + 3 = 2, while ping_pong wraps to 5 in a period of 6 and folds back to 6 - 5 = 1.
    // At t = length, repeat restarts at 0 but ping_pong is at its far end, 3.
    const Case cases[] = {{5.5f, 2.0f, 1.5f, 1.5f},  {-1.0f, 3.0f, 2.0f, 1.0f},
                          {-4.0f, 3.0f, 2.0f, 2.0f}, {3.0f, 3.0f, 0.0f, 3.0f},
                          {0.0f, 3.0f, 0.0f, 0.0f},  {-0.5f, 2.0f, 1.5f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(repeat(c.t, c.length), c.repeat);
        EXPECT_FLOAT_EQ(ping_pong(c.t, c.length), c.ping_pong);
    }
    // A tiny negative must not round up onto length itself.
    const float r = repeat(-1e-8f, 360.0f);
    EXPECT_GE(r, 0.0f);
    // Floats near 360 are about 3e-5 apart, so 360 - 1e-8 rounds to exactly 360, which the
    // half-open range excludes.
    EXPECT_LT(r, 360.0f);
}

TEST(Mathf, DeltaAngleIsShortestInHalfOpenRange) {
    struct Case {
        float current, target, delta;
    };
    // The range is (-180, 180]: a half turn reads as +180 whichever way it is written, as the
    // targets 180 and -180 from 0 show. From 0 to 190 the short way is 190 - 360 = -170.
    const Case cases[] = {{0, 190, -170}, {0, 180, 180},  {180, 0, 180},      {10, 350, -20},
                          {350, 10, 20},  {0, 720, 0},    {-180, 180, 0},     {30, -30, -60},
                          {0, -180, 180}, {1080, 45, 45}, {0, 179.5f, 179.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target);
        EXPECT_NEAR(delta_angle(c.current, c.target), c.delta, 1e-4f);
    }
}

TEST(Mathf, InterpolationsClampTheFraction) {
    EXPECT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_EQ(lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_EQ(lerp_unclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_EQ(lerp_unclamped(2.0f, 4.0f, -1.0f), 0.0f);
    EXPECT_FLOAT_EQ(lerp_angle(350.0f, 10.0f, 0.5f), 360.0f);  // the short way
    // The fraction clamps to 1, and the result is start plus delta, 350 + 20 = 370, without
    // wrapping back into 0..360.
    EXPECT_FLOAT_EQ(lerp_angle(350.0f, 10.0f, 3.0f), 370.0f);
    EXPECT_FLOAT_EQ(lerp_angle(350.0f, 10.0f, -1.0f), 350.0f);
}

// Equal bounds would divide by zero, so they give 0 even when the value equals both. Reversed
// bounds work: (3.5 - 4) / (2 - 4) = 0.25.
TEST(Mathf, InverseLerpClampsAndHandlesEqualBounds) {
    EXPECT_EQ(inverse_lerp(2.0f, 2.0f, 5.0f), 0.0f);
    EXPECT_EQ(inverse_lerp(2.0f, 2.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(inverse_lerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(inverse_lerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_EQ(inverse_lerp(2.0f, 4.0f, 9.0f), 1.0f);
    EXPECT_EQ(inverse_lerp(2.0f, 4.0f, -9.0f), 0.0f);
}

TEST(Mathf, MoveTowardsNeverPassesTarget) {
    EXPECT_EQ(move_towards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(move_towards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_EQ(move_towards(9.0f, 10.0f, 3.0f), 10.0f);
    // The short way round: 350 -> 10 climbs through 360.
    EXPECT_FLOAT_EQ(move_towards_angle(350.0f, 10.0f, 5.0f), 355.0f);
    // The remaining 20 degrees fit in the step of 50, so the result is the target as passed in,
    // 10, not the equivalent 370.
    EXPECT_FLOAT_EQ(move_towards_angle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(Mathf, SmoothDampReachesTargetWithoutOvershoot) {
    struct Case {
        float from, to, smooth_time, max_speed;
    };
    // The last row needs the long run: at 20 units per second, 100 units take at least 5 of the 10
    // simulated seconds.
    const Case cases[] = {{0, 10, 0.3f, INF}, {5, -3, 1.0f, INF}, {0, 100, 0.2f, 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        float value = c.from;
        float velocity = 0.0f;
        const float dt = 1.0f / 60.0f;
        for (int frame = 0; frame < 60 * 10; ++frame) {
            const float before = value;
            value = smooth_damp(value, c.to, velocity, c.smooth_time, c.max_speed, dt);
            // Moves only towards the target and stays on the start side of it.
            ASSERT_GE((value - before) * (c.to - c.from), 0.0f) << "moved away at " << frame;
            // The product is non-negative while value and start lie on the same side of the
            // target, so one check serves rising and falling cases.
            ASSERT_GE((value - c.to) * (c.from - c.to), 0.0f) << "overshot at " << frame;
            if (c.max_speed != INF) {
                // The 0.1 percent slack absorbs float rounding; the cap here is 20 / 60, about
                // 0.333 per frame.
                ASSERT_LE(std::fabs(value - before), c.max_speed * dt * 1.001f);
            }
        }
        EXPECT_NEAR(value, c.to, 1e-3f);
    }
}

TEST(Mathf, SmoothDampStopsOnTargetInsteadOfPassingIt) {
    // Fast towards the target with a long step: the spring would carry it past.
    float velocity = 50.0f;
    EXPECT_EQ(smooth_damp(0.0f, 1.0f, velocity, 0.3f, INF, 0.1f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);
    // Already on the target with a zero time step, where deriving the velocity as distance over
    // time would divide zero by zero.
    velocity = 3.0f;
    EXPECT_EQ(smooth_damp(1.0f, 1.0f, velocity, 0.5f, INF, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 0.0f);  // not 0/0
}

// A plain damp from 350 to 10 would move down; rising above 350 with positive velocity shows that
// the target is treated as 370.
TEST(Mathf, SmoothDampAngleTakesTheShortWay) {
    float velocity = 0.0f;
    const float next = smooth_damp_angle(350.0f, 10.0f, velocity, 0.3f, INF, 0.1f);
    EXPECT_GT(next, 350.0f);
    EXPECT_GT(velocity, 0.0f);
}

TEST(Mathf, SignApproximatelyAndOverloads) {
    EXPECT_EQ(sign(0.0f), 1.0f);
    EXPECT_EQ(sign(-0.0f), 1.0f);
    EXPECT_EQ(sign(-2.0f), -1.0f);
    EXPECT_TRUE(approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(approximately(1.0f, 1.0001f));
    EXPECT_TRUE(approximately(0.0f, 0.0f));
    // Near zero the tolerance must be smaller than 1e-30, although around 1 a difference of 5e-7
    // still counts as equal.
    EXPECT_FALSE(approximately(0.0f, 1e-30f));
    // Mixed float/int arguments pick the float form; all-int stays int.
    static_assert(std::is_same_v<decltype(clamp(0.5f, 0, 1)), float>);
    static_assert(std::is_same_v<decltype(clamp(5, 0, 3)), int>);
    EXPECT_EQ(clamp(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(clamp(5, 0, 3), 3);
    EXPECT_EQ(mathf::max(2, 7), 7);
    EXPECT_EQ(mathf::abs(-3), 3);
}

}  // namespace
}  // namespace runtime
