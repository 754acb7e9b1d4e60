/*
 * Checks Matrix4x4 storage, composition, inversion and projections, largely by comparing two
 * routes to the same result. Transforms built by trs are compared with the product of separate
 * matrices and with direct quaternion arithmetic, then multiplied by their inverses to recover the
 * identity. The composition and inverse tests share one table of transforms. Projection tests send
 * chosen view-space points through multiply_point and compare the result with the expected clip
 * coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "runtime/math/Matrix4x4.h"

namespace runtime {
namespace {

// Compares the sixteen elements one by one with an absolute tolerance, so eps has to suit the size
// of the values: the double inverse of the dense matrix passes 1e-3.
bool near_matrix(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-4f) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > eps) return false;
    }
    return true;
}

struct Trs {
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
};

// Both the trs and the inverse test loop over this table, so a new row needs a non-zero scale on
// every axis; otherwise m * inverse could not be the identity. The euler angles are in degrees.
const Trs kTransforms[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},         {{1, 2, 3}, {0, 90, 0}, {1, 1, 1}},
    {{-5, 10, 0.5f}, {30, 45, 60}, {2, 2, 2}}, {{100, -20, 7}, {-80, 200, 10}, {0.5f, 3, 1.5f}},
    {{0, 0, 0}, {90, 0, 0}, {1, -1, 1}},  // a mirror
};

TEST(Matrix4x4, LayoutIsColumnMajorAndTransposes) {
    const Matrix4x4 t = Matrix4x4::translate({1, 2, 3});
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t.get(0, 3), 1.0f);
    Matrix4x4 m = Matrix4x4::identity();
    // An element sits at m[row + 4 * column], so row 1 of column 3 is m[13], the y part of a
    // translation.
    m.set(1, 3, 9.0f);
    EXPECT_EQ(m.m[13], 9.0f);
    EXPECT_EQ(m.transpose().get(3, 1), 9.0f);
    EXPECT_EQ(m.transpose().transpose(), m);
}

// The rightmost factor acts on a point first, so translate * rotate * scale scales, then rotates,
// then moves. A rotation before a non-uniform scale would shear, which the rows with unequal
// scales expose.
TEST(Matrix4x4, TrsMatchesScaleThenRotateThenMove) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.5f, -2, 3}};
    for (const Trs& c : kTransforms) {
        SCOPED_TRACE(::testing::Message() << c.position << " " << c.euler << " " << c.scale);
        const Quaternion q = Quaternion::euler(c.euler);
        const Matrix4x4 m = Matrix4x4::trs(c.position, q, c.scale);
        EXPECT_TRUE(near_matrix(m, Matrix4x4::translate(c.position) * Matrix4x4::rotate(q) *
                                       Matrix4x4::scale(c.scale)));
        for (const Vector3& p : points) {
            const Vector3 manual = c.position + q * Vector3::scale(c.scale, p);
            EXPECT_TRUE(approximately(m.multiply_point(p), manual)) << m.multiply_point(p);
            EXPECT_TRUE(approximately(m.multiply_point3x4(p), manual));
            // Directions ignore the translation, so the expected value leaves out c.position.
            EXPECT_TRUE(approximately(m.multiply_vector(p), q * Vector3::scale(c.scale, p)));
        }
    }
}

TEST(Matrix4x4, InverseRoundTrips) {
    for (const Trs& c : kTransforms) {
        SCOPED_TRACE(::testing::Message() << c.position << " " << c.euler << " " << c.scale);
        const Matrix4x4 m = Matrix4x4::trs(c.position, Quaternion::euler(c.euler), c.scale);
        const Matrix4x4 inv = m.inverse();
        EXPECT_TRUE(near_matrix(m * inv, Matrix4x4::identity()));
        EXPECT_TRUE(near_matrix(inv * m, Matrix4x4::identity()));
        const Vector3 p{3, -1, 2};
        // The looser tolerance allows for rounding: a translation of 100 is added and then
        // cancelled again, which costs digits.
        EXPECT_TRUE(approximately(inv.multiply_point(m.multiply_point(p)), p, 1e-3f));
    }
    // General matrices invert too: a projection and a dense one.
    const Matrix4x4 proj = Matrix4x4::perspective(60, 1.5f, 0.3f, 1000);
    EXPECT_TRUE(near_matrix(proj * proj.inverse(), Matrix4x4::identity()));
    Matrix4x4 dense;
    const float values[16] = {2, -1, 0.5f, 3, 1, 4, -2, 0.25f, -3, 0.5f, 5, 1, 0.75f, 2, -1, 6};
    // Fills in storage order, so each group of four values is a column, not a row.
    for (int i = 0; i < 16; ++i) dense.m[i] = values[i];
    EXPECT_TRUE(near_matrix(dense * dense.inverse(), Matrix4x4::identity()));
    EXPECT_TRUE(near_matrix(dense.inverse().inverse(), dense, 1e-3f));
    // Transposing keeps the determinant, and that of a pure scale is the product of its factors, 2
    // * 3 * 4 = 24.
    EXPECT_NEAR(dense.transpose().determinant(), dense.determinant(), 1e-3f);
    EXPECT_NEAR(Matrix4x4::scale({2, 3, 4}).determinant(), 24.0f, 1e-5f);
    // Singular: all zeros, not garbage.
    EXPECT_EQ(Matrix4x4::scale({1, 0, 1}).inverse(), Matrix4x4{});
}

TEST(Matrix4x4, PerspectiveMapsNearFarAndFieldOfView) {
    const float fov = 60, aspect = 2, near_plane = 0.5f, far_plane = 100;
    const Matrix4x4 p = Matrix4x4::perspective(fov, aspect, near_plane, far_plane);
    // The field of view is the full vertical angle, so half of it gives the slope of the top edge:
    // tan(30 degrees) is about 0.577, and the visible half height at depth 10 is about 5.77.
    // Aspect then widens this for x.
    const float half_height = std::tan(fov * 0.5f * mathf::DEG2RAD);
    struct Case {
        Vector3 view, clip;
    };
    const Case cases[] = {
        {{0, 0, near_plane}, {0, 0, -1}},
        {{0, 0, far_plane}, {0, 0, 1}},
        {{0, half_height * 10, 10}, {0, 1, 0}},           // top edge
        {{half_height * aspect * 10, 0, 10}, {1, 0, 0}},  // right edge stays right
        {{-half_height * aspect * 4, -half_height * 4, 4}, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.view);
        const Vector3 clip = p.multiply_point(c.view);
        EXPECT_NEAR(clip.x, c.clip.x, 1e-4f);
        EXPECT_NEAR(clip.y, c.clip.y, 1e-4f);
        // An expected z of 0 marks a row whose depth is not compared. Depth is not linear in
        // distance: at 10 with planes 0.5 and 100 it is already about 0.91.
        if (c.clip.z != 0) {
            EXPECT_NEAR(clip.z, c.clip.z, 1e-4f);
        }
    }
    // Depth grows with distance; w is the view depth.
    EXPECT_LT(p.multiply_point({0, 0, 2}).z, p.multiply_point({0, 0, 20}).z);
    EXPECT_EQ(p.get(3, 2), 1.0f);

    // Each call breaks one precondition: a near plane at 0, equal planes, a zero field of view and
    // a zero aspect. All of them would lead to a division by zero or a degenerate matrix.
    EXPECT_THROW(Matrix4x4::perspective(60, 1, 0, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::perspective(60, 1, 5, 5), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::perspective(0, 1, 1, 10), std::invalid_argument);
    EXPECT_THROW(Matrix4x4::perspective(60, 0, 1, 10), std::invalid_argument);
}

// The arguments run left, right, bottom, top, near, far. Unlike perspective, depth is linear here,
// so the midpoint (1 + 11) / 2 = 6 maps to 0.
TEST(Matrix4x4, OrthoMapsTheBoxToClipCube) {
    const Matrix4x4 o = Matrix4x4::ortho(-4, 4, -2, 2, 1, 11);
    EXPECT_TRUE(approximately(o.multiply_point({-4, -2, 1}), {-1, -1, -1}));
    EXPECT_TRUE(approximately(o.multiply_point({4, 2, 11}), {1, 1, 1}));
    EXPECT_TRUE(approximately(o.multiply_point({0, 0, 6}), {0, 0, 0}));
    EXPECT_THROW(Matrix4x4::ortho(1, 1, 0, 1, 0, 1), std::invalid_argument);
}

TEST(Matrix4x4, RotateMatchesQuaternion) {
    const Quaternion q = Quaternion::euler(90, 0, 0);
    EXPECT_TRUE(
        approximately(Matrix4x4::rotate(q).multiply_vector(Vector3::forward()), {0, -1, 0}));
    // Three unrelated angles and a vector with no zero component, so a swapped or wrongly signed
    // matrix element cannot hide behind a zero.
    const Quaternion r = Quaternion::euler(-33, 117, 48);
    const Vector3 v{1, -2, 0.5f};
    EXPECT_TRUE(approximately(Matrix4x4::rotate(r).multiply_vector(v), r * v));
}

}  // namespace
}  // namespace runtime
