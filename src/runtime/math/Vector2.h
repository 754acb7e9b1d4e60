/*
 * Provides 2D vector arithmetic as a plain value type. The componentwise operators are constexpr
 * and build new vectors, and the compound assignments reuse them, so each formula is written once.
 * Length-based helpers rest on sqr_magnitude(), and the clamped blend passes its t on to the
 * unclamped one.
 */
#pragma once

#include <iosfwd>

#include "runtime/math/Mathf.h"

namespace runtime {

// A 2-vector: screen and UI positions, stick axes. x right, y up.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    /* CONSTANTS */

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    /* OPERATORS (== is exact) */

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    // Builds the sum before assigning it, so v += v reads both operands unchanged.
    constexpr Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    constexpr Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    constexpr Vector2& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector2&) const = default;

    /* LENGTH */

    float magnitude() const { return mathf::sqrt(sqr_magnitude()); }
    // Needs no root, so it suits comparing lengths; compare it with a squared limit.
    constexpr float sqr_magnitude() const { return x * x + y * y; }
    // Unit vector, or zero when the magnitude is below 1e-5.
    Vector2 normalized() const;

    /* STATIC HELPERS */

    static constexpr float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static constexpr Vector2 scale(const Vector2& a, const Vector2& b) {
        return {a.x * b.x, a.y * b.y};
    }
    // A t outside [0, 1] extrapolates: from 2 to 6, t = 1.5 gives 8. At t = 1 rounding may leave
    // the result slightly off b.
    static constexpr Vector2 lerp_unclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 lerp(const Vector2& a, const Vector2& b, float t) {
        return lerp_unclamped(a, b, mathf::clamp01(t));
    }
    // Moves at most max_distance and returns target itself on arrival, so callers can test for it
    // with the exact ==.
    static Vector2 move_towards(const Vector2& current, const Vector2& target, float max_distance);
    // Keeps the direction and shortens v when it is longer than max_length: (3, 4) limited to 2
    // becomes (1.2, 1.6).
    static Vector2 clamp_magnitude(const Vector2& v, float max_length);
    // Unsigned angle in degrees in [0, 180]; 0 when either vector is about zero.
    static float angle(const Vector2& from, const Vector2& to);
};

constexpr Vector2 operator*(float s, const Vector2& v) {
    return v * s;
}

std::ostream& operator<<(std::ostream& os, const Vector2& v);

}  // namespace runtime
