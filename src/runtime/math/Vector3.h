#pragma once

#include <iosfwd>

#include "runtime/math/Mathf.h"

namespace runtime {

// A 3-vector in the world's left-handed frame: x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    /* CONSTANTS */

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    /* OPERATORS (== is exact) */

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    constexpr Vector3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector3&) const = default;

    // Component 0, 1 or 2; any other index throws std::out_of_range.
    float& operator[](int i);
    float operator[](int i) const;

    /* LENGTH */

    float magnitude() const { return mathf::sqrt(sqr_magnitude()); }
    constexpr float sqr_magnitude() const { return x * x + y * y + z * z; }
    // Unit vector, or zero when the magnitude is below 1e-5.
    Vector3 normalized() const;
    void normalize() { *this = normalized(); }

    /* PRODUCTS AND MEASURES */

    static constexpr float dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // The standard formula on raw coordinates: cross(right, up) == forward,
    // cross(up, forward) == right.
    static constexpr Vector3 cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    // Unsigned angle in degrees in [0, 180]; 0 when either vector is about zero.
    static float angle(const Vector3& from, const Vector3& to);
    // angle() signed by the side of axis that cross(from, to) lies on.
    static float signed_angle(const Vector3& from, const Vector3& to, const Vector3& axis);

    /* COMPONENTWISE */

    static constexpr Vector3 scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 min(const Vector3& a, const Vector3& b) {
        return {mathf::min(a.x, b.x), mathf::min(a.y, b.y), mathf::min(a.z, b.z)};
    }
    static constexpr Vector3 max(const Vector3& a, const Vector3& b) {
        return {mathf::max(a.x, b.x), mathf::max(a.y, b.y), mathf::max(a.z, b.z)};
    }

    /* INTERPOLATION AND MOTION */

    static constexpr Vector3 lerp_unclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 lerp(const Vector3& a, const Vector3& b, float t) {
        return lerp_unclamped(a, b, mathf::clamp01(t));
    }
    // Turns the direction of a into that of b by angle and moves the length
    // linearly. Opposite directions turn through a fixed perpendicular; a zero
    // end falls back to lerp.
    static Vector3 slerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 slerp_unclamped(const Vector3& a, const Vector3& b, float t);
    static Vector3 move_towards(const Vector3& current, const Vector3& target, float max_distance);
    // Turns current's direction towards target's by at most max_radians_delta
    // and moves its length towards target's by at most max_magnitude_delta.
    static Vector3 rotate_towards(const Vector3& current, const Vector3& target,
                                  float max_radians_delta, float max_magnitude_delta);
    // Vector form of mathf::smooth_damp; never overshoots the target.
    static Vector3 smooth_damp(const Vector3& current, const Vector3& target, Vector3& velocity,
                               float smooth_time, float max_speed, float delta_time);

    /* PROJECTION */

    // Mirrors in_direction off the plane with normal in_normal (unit length).
    static constexpr Vector3 reflect(const Vector3& in_direction, const Vector3& in_normal) {
        return in_direction - in_normal * (2.0f * dot(in_normal, in_direction));
    }
    // Zero when on_normal is about zero.
    static Vector3 project(const Vector3& v, const Vector3& on_normal);
    static Vector3 project_on_plane(const Vector3& v, const Vector3& plane_normal);
    static Vector3 clamp_magnitude(const Vector3& v, float max_length);
};

constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

// True when a and b are no further apart than eps.
bool approximately(const Vector3& a, const Vector3& b, float eps = 1e-4f);

std::ostream& operator<<(std::ostream& os, const Vector3& v);

}  // namespace runtime
