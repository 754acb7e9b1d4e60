#pragma once

#include <iosfwd>

#include "runtime/math/Vector3.h"

namespace runtime {

// A rotation as a unit quaternion (x, y, z, w), with the standard formulas on
// raw coordinates in the world's left-handed frame (x right, y up, z forward):
// a positive angle about x lowers the nose (forward turns to down) and a
// positive angle about y turns right (forward turns to right). Angles at this
// API are degrees.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    /* OPERATORS (== is exact, componentwise) */

    // Hamilton product: (a * b) rotates by b first, then by a.
    constexpr Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // Rotates v (q v q*); q is taken to be of unit length.
    constexpr Vector3 operator*(const Vector3& v) const {
        const Vector3 u{x, y, z};
        const Vector3 t = Vector3::cross(u, v) * 2.0f;
        return v + t * w + Vector3::cross(u, t);
    }
    constexpr Quaternion& operator*=(const Quaternion& b) { return *this = *this * b; }
    constexpr bool operator==(const Quaternion&) const = default;

    /* CONSTRUCTION */

    // Euler angles in degrees: z is applied first, then x, then y
    // (euler(x, y, z) == angle_axis(y, up) * angle_axis(x, right) * angle_axis(z, forward)).
    static Quaternion euler(float x_degrees, float y_degrees, float z_degrees);
    static Quaternion euler(const Vector3& degrees);
    // Rotation of degrees about axis (any length; identity for a zero axis).
    static Quaternion angle_axis(float degrees, const Vector3& axis);
    // Rotation that maps forward (0,0,1) onto forward and up (0,1,0) into the
    // plane of forward and up. Identity for a zero forward; when up is parallel
    // to forward (or zero) the shortest turn from (0,0,1) to forward is used.
    static Quaternion look_rotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // Shortest rotation that turns the direction of from onto that of to.
    // Opposite directions turn 180 degrees about a fixed perpendicular.
    static Quaternion from_to_rotation(const Vector3& from, const Vector3& to);

    /* READ-BACK */

    // Euler angles (x, y, z) in degrees, each in [0, 360); euler() of them
    // gives the same rotation. At the poles (x near 90 or 270) z is 0.
    Vector3 euler_angles() const;
    // degrees in [0, 360]; axis of unit length ((1,0,0) for no rotation).
    void to_angle_axis(float& degrees, Vector3& axis) const;

    /* ALGEBRA */

    // Unit quaternion of the same direction, or identity for a zero one.
    Quaternion normalized() const;
    static Quaternion inverse(const Quaternion& q);
    static constexpr float dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees, in [0, 180], of the rotation that takes a to b.
    static float angle(const Quaternion& a, const Quaternion& b);

    /* INTERPOLATION (always the short way round) */

    // Normalised linear blend; t clamped to [0, 1].
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion lerp_unclamped(const Quaternion& a, const Quaternion& b, float t);
    // Spherical interpolation; t clamped to [0, 1].
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion slerp_unclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most max_degrees_delta, never past to; a
    // negative delta turns away from to.
    static Quaternion rotate_towards(const Quaternion& from, const Quaternion& to,
                                     float max_degrees_delta);
};

// True when a and b are the same rotation within eps_degrees (q and -q are the same).
bool approximately(const Quaternion& a, const Quaternion& b, float eps_degrees = 0.01f);

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace runtime
