/*
 * Checks the geometry and colour value types with small hand-worked numbers: boxes, rays,
 * rectangles and colours. Many of the cases sit exactly on a border, because the types differ
 * there: a box includes its whole surface, while a rectangle leaves out its maximum edges. Tables
 * of cases carry a trace message, so a failure names the input that caused it.
 */
#include <gtest/gtest.h>

#include "runtime/math/Bounds.h"
#include "runtime/math/Color.h"
#include "runtime/math/Ray.h"
#include "runtime/math/Rect.h"

namespace runtime {
namespace {

// A box from (0,0,0) to (2,4,6).
const Bounds kBox = Bounds::from_min_max({0, 0, 0}, {2, 4, 6});

TEST(Bounds, ShapeAccessors) {
    EXPECT_EQ(kBox.center, Vector3(1, 2, 3));
    // The extents are half the size, measured from the centre to each face.
    EXPECT_EQ(kBox.extents, Vector3(1, 2, 3));
    EXPECT_EQ(kBox.size(), Vector3(2, 4, 6));
    EXPECT_EQ(Bounds::from_center_size({1, 2, 3}, {2, 4, 6}), kBox);
    Bounds b = kBox;
    // The amount is added to the full size, so each face moves out by 1 and the centre stays.
    b.expand(2);
    EXPECT_EQ(b.size(), Vector3(4, 6, 8));
    EXPECT_EQ(b.center, kBox.center);
}

TEST(Bounds, ContainsIsInclusive) {
    struct Case {
        Vector3 p;
        bool inside;
    };
    const Case cases[] = {{{1, 2, 3}, true}, {{0, 0, 0}, true},      {{2, 4, 6}, true},
                          {{2, 0, 3}, true}, {{2.01f, 2, 3}, false}, {{1, -0.01f, 3}, false},
                          {{1, 2, 7}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p);
        EXPECT_EQ(kBox.contains(c.p), c.inside);
    }
}

TEST(Bounds, EncapsulateIntersectsClosestPoint) {
    // The braces take centre and extents, not two corners, so this box is the single point at the
    // origin.
    Bounds b{{0, 0, 0}, {0, 0, 0}};
    b.encapsulate(Vector3{2, -1, 0});
    // This box reaches from (-1, -1, 4) to (1, 1, 6). Together with the origin and the point (2,
    // -1, 0) it gives the corners checked below.
    b.encapsulate(Bounds{{0, 0, 5}, {1, 1, 1}});
    EXPECT_EQ(b.min(), Vector3(-1, -1, 0));
    EXPECT_EQ(b.max(), Vector3(2, 1, 6));

    EXPECT_TRUE(kBox.intersects(Bounds::from_min_max({2, 4, 6}, {3, 5, 7})));  // touching
    EXPECT_TRUE(kBox.intersects(Bounds::from_min_max({-1, 1, 1}, {0.5f, 2, 2})));
    // A gap on one axis is enough to separate two boxes: here x starts at 2.1 and the box ends at
    // 2.
    EXPECT_FALSE(kBox.intersects(Bounds::from_min_max({2.1f, 0, 0}, {3, 1, 1})));

    EXPECT_EQ(kBox.closest_point({5, 2, -1}), Vector3(2, 2, 0));
    EXPECT_EQ(kBox.closest_point({1, 1, 1}), Vector3(1, 1, 1));
    // The offset to the closest point (2, 2, 0) is (3, 0, -1), so the squared distance is 9 + 1 =
    // 10.
    EXPECT_FLOAT_EQ(kBox.sqr_distance({5, 2, -1}), 10.0f);
    EXPECT_EQ(kBox.sqr_distance({1, 1, 1}), 0.0f);
}

TEST(Bounds, IntersectRay) {
    struct Case {
        Vector3 origin, direction;
        bool hit;
        float distance;
    };
    // The expected distance is in world units along the normalised direction. The diagonal hit
    // runs from (-3, -3) to (0, 0), which is 3 times the root of 2, or 4.2426. The diagonal miss
    // has y = 8 when it reaches x = 0, above the top at 4.
    const Case cases[] = {
        {{1, 2, -5}, {0, 0, 1}, true, 5},         // straight in through the near face
        {{1, 2, -5}, {0, 0, 7}, true, 5},         // direction is normalised
        {{1, 2, 3}, {1, 0, 0}, true, 0},          // starts inside
        {{1, 2, -5}, {0, 0, -1}, false, 0},       // box behind
        {{5, 2, -5}, {0, 0, 1}, false, 0},        // parallel, outside the x slab
        {{2, 2, -5}, {0, 0, 1}, true, 5},         // grazes a face
        {{-3, -3, 3}, {1, 1, 0}, true, 4.2426f},  // diagonal into the (0,0) edge
        {{-3, 5, 3}, {1, 1, 0}, false, 0},        // diagonal past the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.origin << " along " << c.direction);
        // No hit can give a negative distance, so -1 shows whether the call wrote to it.
        float distance = -1;
        EXPECT_EQ(kBox.intersect_ray(Ray(c.origin, c.direction), distance), c.hit);
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-3f);
        } else {
            EXPECT_EQ(distance, -1.0f);  // untouched on a miss
        }
    }
}

TEST(Ray, NormalisesDirection) {
    const Ray r({1, 0, 0}, {0, 3, 4});
    EXPECT_TRUE(approximately(r.direction, {0, 0.6f, 0.8f}));
    // The direction (0, 3, 4) has length 5. Five units along the normalised one therefore land at
    // (1, 0, 0) + (0, 3, 4).
    EXPECT_TRUE(approximately(r.get_point(5), {1, 3, 4}));
}

TEST(Rect, ContainsHalfOpenAndOverlaps) {
    // The values are x, y, width and height, so the far corner is (10 + 30, 20 + 40).
    const Rect r{10, 20, 30, 40};
    EXPECT_EQ(r.x_max(), 40.0f);
    EXPECT_EQ(r.y_max(), 60.0f);
    EXPECT_EQ(r.center(), Vector2(25, 40));
    struct Case {
        Vector2 p;
        bool inside;
    };
    // The minimum corner (10, 20) is inside, while x = 40 and y = 60 are outside. Rectangles side
    // by side therefore never both contain a point on their shared edge.
    const Case cases[] = {{{10, 20}, true},  {{39.9f, 59.9f}, true}, {{40, 30}, false},
                          {{20, 60}, false}, {{9.9f, 30}, false},    {{25, 40}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p);
        EXPECT_EQ(r.contains(c.p), c.inside);
    }
    EXPECT_TRUE(r.overlaps({35, 55, 10, 10}));
    EXPECT_FALSE(r.overlaps({40, 20, 10, 10}));  // shares only an edge
    // The arguments are two corners, (1, 2) and (4, 6), which give a width of 3 and a height of 4.
    EXPECT_EQ(Rect::from_min_max(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

TEST(Color, LerpClampsAndMultiplies) {
    // The factor is limited to the range 0 to 1, so 2 gives the end colour and -1 the start
    // colour.
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 2.0f), Color::white());
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), -1.0f), Color::black());
    EXPECT_EQ(Color::lerp(Color::clear(), Color::red(), 0.5f), Color(0.5f, 0, 0, 0.5f));
    // Scaling a colour scales its alpha as well.
    EXPECT_EQ(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    // Two colours multiply channel by channel, so the green in yellow is removed by the zero in
    // red.
    EXPECT_EQ(Color::yellow() * Color::red(), Color::red());
}

}  // namespace
}  // namespace runtime
