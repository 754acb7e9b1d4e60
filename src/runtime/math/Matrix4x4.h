#pragma once

#include <iosfwd>

#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"

namespace runtime {

// A 4x4 matrix acting on column vectors (p' = M p), stored column-major:
// element (row, col) is m[col * 4 + row], so m[12..14] hold the translation.
//
// Clip space of perspective() and ortho(): the view looks down +z in the
// world's left-handed frame (x right, y up); x, y and z of visible points map
// to [-1, 1] after the divide, with the near plane at z = -1 and the far plane
// at z = +1 (the OpenGL convention).
struct Matrix4x4 {
    float m[16] = {0.0f};

    static Matrix4x4 identity();
    // Translation * rotation * scale: scales first, then rotates, then moves.
    static Matrix4x4 trs(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 translate(const Vector3& offset);
    static Matrix4x4 rotate(const Quaternion& rotation);
    static Matrix4x4 scale(const Vector3& factors);

    // Throws std::invalid_argument unless 0 < fov_y < 180, aspect > 0 and
    // 0 < near < far.
    static Matrix4x4 perspective(float fov_y_degrees, float aspect, float near_plane,
                                 float far_plane);
    // Throws std::invalid_argument when a pair of planes coincide.
    static Matrix4x4 ortho(float left, float right, float bottom, float top, float near_plane,
                           float far_plane);

    float get(int row, int col) const { return m[col * 4 + row]; }
    void set(int row, int col, float v) { m[col * 4 + row] = v; }

    // (a * b) applies b first, then a.
    Matrix4x4 operator*(const Matrix4x4& b) const;
    bool operator==(const Matrix4x4& o) const;

    // Full transform with the projective divide by w.
    Vector3 multiply_point(const Vector3& p) const;
    // Affine transform: the bottom row is taken to be (0, 0, 0, 1).
    Vector3 multiply_point3x4(const Vector3& p) const;
    // Direction transform by the upper 3x3 part (no translation).
    Vector3 multiply_vector(const Vector3& v) const;

    float determinant() const;
    // General inverse; all zeros when the matrix is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
};

std::ostream& operator<<(std::ostream& os, const Matrix4x4& mat);

}  // namespace runtime
