/*
 * Builds, combines, applies and inverts 4x4 matrices stored column by column, so element (row,
 * col) is m[col * 4 + row] and translation sits in m[12] to m[14]. Vectors are columns on the
 * right: in a * b, b acts first. The point functions extend multiply_vector with the translation
 * and then the divide by w, and determinant() and inverse() share one set of 2x2 minors. Several
 * builders write only the non-zero entries and rely on a default Matrix4x4 being all zeros.
 */
#include "runtime/math/Matrix4x4.h"

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>

namespace runtime {

Matrix4x4 Matrix4x4::identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::trs(const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale) {
    Matrix4x4 r = rotate(rotation);
    for (int row = 0; row < 3; ++row) {
        // Scaling whole columns gives rotation * scale, so a point is scaled first, then rotated,
        // then moved. Scaling rows instead would stretch along the parent's axes after the
        // rotation.
        r.m[0 + row] *= scale.x;
        r.m[4 + row] *= scale.y;
        r.m[8 + row] *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::translate(const Vector3& offset) {
    Matrix4x4 r = identity();
    r.m[12] = offset.x;
    r.m[13] = offset.y;
    r.m[14] = offset.z;
    return r;
}

Matrix4x4 Matrix4x4::rotate(const Quaternion& rotation) {
    // The terms below give a pure rotation only for a unit quaternion; a length error would
    // otherwise turn into scale or skew.
    const Quaternion q = rotation.normalized();
    // The doubled components carry the factor 2 of the formulas, so xx stands for 2 * x * x and wz
    // for 2 * w * z. For 90 degrees about z, z and w are 0.7071, zz and wz are 1, and the first
    // column becomes (0, 1, 0): x turns into y.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r;
    r.set(0, 0, 1.0f - (yy + zz));
    r.set(0, 1, xy - wz);
    r.set(0, 2, xz + wy);
    r.set(1, 0, xy + wz);
    r.set(1, 1, 1.0f - (xx + zz));
    r.set(1, 2, yz - wx);
    r.set(2, 0, xz - wy);
    r.set(2, 1, yz + wx);
    r.set(2, 2, 1.0f - (xx + yy));
    r.set(3, 3, 1.0f);
    return r;
}

Matrix4x4 Matrix4x4::scale(const Vector3& factors) {
    Matrix4x4 r;
    r.m[0] = factors.x;
    r.m[5] = factors.y;
    r.m[10] = factors.z;
    r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::perspective(float fov_y_degrees, float aspect, float near_plane,
                                 float far_plane) {
    // The conditions are written as negated requirements so that NaN arguments are refused too.
    if (!(fov_y_degrees > 0.0f && fov_y_degrees < 180.0f) || !(aspect > 0.0f) ||
        !(near_plane > 0.0f && far_plane > near_plane)) {
        throw std::invalid_argument(
            "perspective needs 0 < fov < 180, aspect > 0 and 0 < near < far (got fov " +
            std::to_string(fov_y_degrees) + ", aspect " + std::to_string(aspect) + ", near " +
            std::to_string(near_plane) + ", far " + std::to_string(far_plane) + ")");
    }
    // The cotangent of half the field of view: 90 degrees gives 1, so a point with y equal to z
    // lands on the top edge.
    const float f = 1.0f / std::tan(fov_y_degrees * mathf::DEG2RAD * 0.5f);
    const float depth = far_plane - near_plane;
    Matrix4x4 r;
    r.set(0, 0, f / aspect);
    r.set(1, 1, f);
    // Left-handed view: w is +z, so points in front of the camera keep w > 0.
    r.set(2, 2, (far_plane + near_plane) / depth);
    // After the divide by w, depth runs from -1 at the near plane to 1 at the far one. With near 1
    // and far 3 the factor is 2 and this offset -3, so z = 1 gives -1 / 1 and z = 3 gives 3 / 3.
    r.set(2, 3, -2.0f * far_plane * near_plane / depth);
    r.set(3, 2, 1.0f);
    return r;
}

Matrix4x4 Matrix4x4::ortho(float left, float right, float bottom, float top, float near_plane,
                           float far_plane) {
    // Only empty ranges are refused, as they would divide by zero; a swapped pair is accepted and
    // mirrors that axis.
    if (left == right || bottom == top || near_plane == far_plane) {
        throw std::invalid_argument("ortho needs left != right, bottom != top and near != far");
    }
    Matrix4x4 r;
    r.set(0, 0, 2.0f / (right - left));
    r.set(1, 1, 2.0f / (top - bottom));
    r.set(2, 2, 2.0f / (far_plane - near_plane));
    // Moves the middle of the range to 0: left 0 and right 10 give scale 0.2 and offset -1, so 0
    // maps to -1 and 10 to 1.
    r.set(0, 3, -(right + left) / (right - left));
    r.set(1, 3, -(top + bottom) / (top - bottom));
    r.set(2, 3, -(far_plane + near_plane) / (far_plane - near_plane));
    r.set(3, 3, 1.0f);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += get(row, k) * b.get(k, col);
            r.set(row, col, sum);
        }
    }
    return r;
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 16; ++i) {
        // Exact comparison: rounding differences count, and a matrix holding NaN is not equal even
        // to itself.
        if (m[i] != o.m[i]) return false;
    }
    return true;
}

Vector3 Matrix4x4::multiply_point(const Vector3& p) const {
    // w is 1 for matrices from trs(), where the divide changes nothing. For perspective() it is
    // p.z, which is 0 for points level with the camera.
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return multiply_point3x4(p) / w;
}

Vector3 Matrix4x4::multiply_point3x4(const Vector3& p) const {
    // Ignores the bottom row, so it matches multiply_point only when that row is 0, 0, 0, 1.
    return multiply_vector(p) + Vector3{m[12], m[13], m[14]};
}

Vector3 Matrix4x4::multiply_vector(const Vector3& v) const {
    // The translation column is left out, so directions turn and scale but do not move.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

namespace {

// Cofactor expansion over 2x2 minors of the top and bottom row pairs; shared by
// determinant() and inverse() so both agree on singularity.
struct Minors {
    // s comes from rows 0 and 1, c from rows 2 and 3. In both, indices 0 to 5 are the column pairs
    // 01, 02, 03, 12, 13 and 23.
    float s[6];
    float c[6];
};

Minors minors(const float* a) {
    // a is column-major; e(row, col).
    auto e = [a](int row, int col) { return a[col * 4 + row]; };
    Minors n{};
    n.s[0] = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    n.s[1] = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    n.s[2] = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    n.s[3] = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    n.s[4] = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    n.s[5] = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    n.c[5] = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    n.c[4] = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    n.c[3] = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    n.c[2] = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    n.c[1] = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    n.c[0] = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return n;
}

float determinant_of(const Minors& n) {
    // Each top minor meets the bottom minor of the two remaining columns, which is why the indices
    // add up to 5: s[1] (columns 0, 2) goes with c[4] (columns 1, 3). The signs belong to this
    // pairing, so the order in minors() must not change alone.
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
           n.s[5] * n.c[0];
}

}  // namespace

float Matrix4x4::determinant() const {
    return determinant_of(minors(m));
}

Matrix4x4 Matrix4x4::inverse() const {
    const Minors n = minors(m);
    const float det = determinant_of(n);
    Matrix4x4 r;
    // A matrix that cannot be inverted gives all zeros, not an exception, so callers that care
    // must check. The test is exact: a uniform scale of 0.001 still passes, but one of 1e-16 ends
    // here because its determinant underflows to 0.
    if (det == 0.0f || !std::isfinite(det)) return r;
    const float inv = 1.0f / det;
    auto e = [this](int row, int col) { return get(row, col); };
    const float* s = n.s;
    const float* c = n.c;
    // The adjugate divided by the determinant. The first two result columns use the bottom minors
    // c and the last two the top minors s, because each entry leaves out the source row numbered
    // like its own column. For scale(2, 4, 5) the determinant is 40 and this entry is 4 * 5 / 40 =
    // 0.5.
    r.set(0, 0, (e(1, 1) * c[5] - e(1, 2) * c[4] + e(1, 3) * c[3]) * inv);
    r.set(0, 1, (-e(0, 1) * c[5] + e(0, 2) * c[4] - e(0, 3) * c[3]) * inv);
    r.set(0, 2, (e(3, 1) * s[5] - e(3, 2) * s[4] + e(3, 3) * s[3]) * inv);
    r.set(0, 3, (-e(2, 1) * s[5] + e(2, 2) * s[4] - e(2, 3) * s[3]) * inv);
    r.set(1, 0, (-e(1, 0) * c[5] + e(1, 2) * c[2] - e(1, 3) * c[1]) * inv);
    r.set(1, 1, (e(0, 0) * c[5] - e(0, 2) * c[2] + e(0, 3) * c[1]) * inv);
    r.set(1, 2, (-e(3, 0) * s[5] + e(3, 2) * s[2] - e(3, 3) * s[1]) * inv);
    r.set(1, 3, (e(2, 0) * s[5] - e(2, 2) * s[2] + e(2, 3) * s[1]) * inv);
    r.set(2, 0, (e(1, 0) * c[4] - e(1, 1) * c[2] + e(1, 3) * c[0]) * inv);
    r.set(2, 1, (-e(0, 0) * c[4] + e(0, 1) * c[2] - e(0, 3) * c[0]) * inv);
    r.set(2, 2, (e(3, 0) * s[4] - e(3, 1) * s[2] + e(3, 3) * s[0]) * inv);
    r.set(2, 3, (-e(2, 0) * s[4] + e(2, 1) * s[2] - e(2, 3) * s[0]) * inv);
    r.set(3, 0, (-e(1, 0) * c[3] + e(1, 1) * c[1] - e(1, 2) * c[0]) * inv);
    r.set(3, 1, (e(0, 0) * c[3] - e(0, 1) * c[1] + e(0, 2) * c[0]) * inv);
    r.set(3, 2, (-e(3, 0) * s[3] + e(3, 1) * s[1] - e(3, 2) * s[0]) * inv);
    r.set(3, 3, (e(2, 0) * s[3] - e(2, 1) * s[1] + e(2, 2) * s[0]) * inv);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        // For a pure rotation this equals the inverse at far less cost; with scale or translation
        // it does not.
        for (int col = 0; col < 4; ++col) r.set(col, row, get(row, col));
    }
    return r;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& mat) {
    for (int row = 0; row < 4; ++row) {
        os << (row == 0 ? "[" : " ");
        for (int col = 0; col < 4; ++col) os << (col ? ", " : "") << mat.get(row, col);
        // Prints rows in reading order, not storage order, and leaves the line open after the last
        // one.
        os << (row == 3 ? "]" : "\n");
    }
    return os;
}

}  // namespace runtime
