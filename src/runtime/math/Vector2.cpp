/*
 * Works out the Vector2 results that depend on length or angle, returning new values and leaving
 * the inputs unchanged. A zero length is caught before anything divides by it.
 */
#include "runtime/math/Vector2.h"

#include <ostream>

namespace runtime {

Vector2 Vector2::normalized() const {
    const float length = magnitude();
    if (length < 1e-5f) return zero();
    return *this / length;
}

Vector2 Vector2::move_towards(const Vector2& current, const Vector2& target, float max_distance) {
    const Vector2 to_target = target - current;
    const float distance = to_target.magnitude();
    // A negative max_distance fails the first test and steps away from target; the zero test then
    // prevents 0 / 0.
    if (distance <= max_distance || distance == 0.0f) return target;
    return current + to_target / distance * max_distance;
}

Vector2 Vector2::clamp_magnitude(const Vector2& v, float max_length) {
    const float sqr = v.sqr_magnitude();
    if (sqr <= max_length * max_length) return v;
    return v * (max_length / mathf::sqrt(sqr));
}

float Vector2::angle(const Vector2& from, const Vector2& to) {
    // Below this the direction of either vector is noise.
    if (from.sqr_magnitude() * to.sqr_magnitude() < 1e-15f) return 0.0f;
    // Cross and dot carry the same product of lengths, so nothing needs normalising: (1, 0) to (0,
    // 2) gives atan2(2, 0), 90 degrees.
    const float crossed = from.x * to.y - from.y * to.x;
    return std::atan2(mathf::abs(crossed), dot(from, to)) * mathf::RAD2DEG;
}

std::ostream& operator<<(std::ostream& os, const Vector2& v) {
    return os << '(' << v.x << ", " << v.y << ')';
}

}  // namespace runtime
