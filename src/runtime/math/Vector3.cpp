/*
 * Implements the Vector3 operations that need roots, trigonometry or checks. Interpolation and
 * turning split a vector into length and unit direction, treat the two separately, then multiply
 * them back together; the file-local helpers expect those unit directions. Vectors too short to
 * have a direction take a fallback, such as a straight-line move or a zero result. The damping
 * step also carries state between calls through the caller's velocity.
 */
#include "runtime/math/Vector3.h"

#include <ostream>
#include <stdexcept>
#include <string>

namespace runtime {

namespace {

// Product of squared lengths below which a vector's direction is noise.
constexpr float kNoDirection = 1e-15f;

// A unit vector perpendicular to the unit vector v.
Vector3 any_perpendicular(const Vector3& v) {
    // Crossing with a nearly parallel vector would give almost zero. With |v.x| below 0.9 the
    // cross with right is at least about 0.43 long; otherwise v.y is small enough for up to work.
    const Vector3 other = mathf::abs(v.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Vector3::cross(v, other).normalized();
}

// Angle in radians between two unit vectors, accurate near 0 and 180 degrees.
float unit_angle(const Vector3& a, const Vector3& b) {
    return std::atan2(Vector3::cross(a, b).magnitude(), Vector3::dot(a, b));
}

// Unit direction a turned by step radians towards unit direction b, in the
// plane they span (any plane through a when they are parallel).
Vector3 turn_towards(const Vector3& a, const Vector3& b, float step) {
    // Removing the part of b along a leaves the direction of the turn. For parallel or opposite
    // inputs almost nothing remains, so a substitute axis is needed before normalising.
    Vector3 perpendicular = b - a * Vector3::dot(a, b);
    perpendicular =
        perpendicular.sqr_magnitude() > 1e-10f ? perpendicular.normalized() : any_perpendicular(a);
    return (a * std::cos(step) + perpendicular * std::sin(step)).normalized();
}

}  // namespace

float& Vector3::operator[](int i) {
    switch (i) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
    }
    throw std::out_of_range("Vector3 index out of range: " + std::to_string(i));
}

float Vector3::operator[](int i) const {
    // Shares the range check and the throw with the other overload; the cast is sound because the
    // element is just read.
    return const_cast<Vector3&>(*this)[i];
}

Vector3 Vector3::normalized() const {
    const float length = magnitude();
    if (length < 1e-5f) return zero();
    return *this / length;
}

float Vector3::angle(const Vector3& from, const Vector3& to) {
    if (from.sqr_magnitude() * to.sqr_magnitude() < kNoDirection) return 0.0f;
    return std::atan2(cross(from, to).magnitude(), dot(from, to)) * mathf::RAD2DEG;
}

float Vector3::signed_angle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // The cross product reverses when from and to swap, which gives the sign: right to up about
    // forward is +90, up to right is -90.
    return angle(from, to) * mathf::sign(dot(axis, cross(from, to)));
}

Vector3 Vector3::slerp(const Vector3& a, const Vector3& b, float t) {
    return slerp_unclamped(a, b, mathf::clamp01(t));
}

Vector3 Vector3::slerp_unclamped(const Vector3& a, const Vector3& b, float t) {
    const float length_a = a.magnitude();
    const float length_b = b.magnitude();
    // A near-zero vector has no direction to turn, so blend in a straight line instead.
    if (length_a < 1e-5f || length_b < 1e-5f) return lerp_unclamped(a, b, t);
    const Vector3 dir_a = a / length_a;
    const Vector3 dir_b = b / length_b;
    const float between = unit_angle(dir_a, dir_b);
    // Length blends apart from direction: lengths 2 and 4 at right angles give, at t = 0.5, length
    // 3 turned by 45 degrees.
    const float length = mathf::lerp_unclamped(length_a, length_b, t);
    return turn_towards(dir_a, dir_b, between * t) * length;
}

Vector3 Vector3::move_towards(const Vector3& current, const Vector3& target, float max_distance) {
    const Vector3 to_target = target - current;
    const float distance = to_target.magnitude();
    if (distance <= max_distance || distance == 0.0f) return target;
    return current + to_target / distance * max_distance;
}

Vector3 Vector3::rotate_towards(const Vector3& current, const Vector3& target,
                                float max_radians_delta, float max_magnitude_delta) {
    const float length_current = current.magnitude();
    const float length_target = target.magnitude();
    if (length_current < 1e-5f || length_target < 1e-5f)
        return move_towards(current, target, max_magnitude_delta);
    const Vector3 dir_current = current / length_current;
    const Vector3 dir_target = target / length_target;
    const float between = unit_angle(dir_current, dir_target);
    // A negative delta turns away, but never beyond the opposite direction.
    const float step = mathf::clamp(max_radians_delta, between - mathf::PI, between);
    const float length = mathf::move_towards(length_current, length_target, max_magnitude_delta);
    // A full step takes dir_target directly, avoiding rounding from the sine and cosine.
    const Vector3 dir = step >= between ? dir_target : turn_towards(dir_current, dir_target, step);
    return dir * length;
}

// Advances a critically damped spring by one time step. velocity is both input and output: the
// caller keeps it between calls and passes the same variable back.
Vector3 Vector3::smooth_damp(const Vector3& current, const Vector3& target, Vector3& velocity,
                             float smooth_time, float max_speed, float delta_time) {
    // Keeps the division for omega finite when smooth_time is zero or negative.
    smooth_time = mathf::max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * delta_time;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float max_change = max_speed * smooth_time;
    // change points from target to current. Capping its length limits the speed by pulling the
    // goal nearer along the same line.
    const Vector3 change = clamp_magnitude(current - target, max_change);
    const Vector3 limited_target = current - change;

    // Must be computed before velocity is overwritten, since the new output also depends on the
    // old velocity.
    const Vector3 temp = (velocity + change * omega) * delta_time;
    velocity = (velocity - temp * omega) * decay;
    Vector3 output = limited_target + (change + temp) * decay;

    // Stepping past the target shows as output lying beyond it from current.
    if (dot(target - current, output - target) > 0.0f) {
        output = target;
        // Clearing velocity lets the next call start at rest instead of carrying the overshoot on.
        velocity = zero();
    }
    return output;
}

Vector3 Vector3::project(const Vector3& v, const Vector3& on_normal) {
    const float sqr = on_normal.sqr_magnitude();
    if (sqr < 1e-12f) return zero();
    // Dividing by the squared length lets on_normal have any usable length: (3, 4, 0) onto (2, 0,
    // 0) scales it by 6 / 4, giving (3, 0, 0).
    return on_normal * (dot(v, on_normal) / sqr);
}

Vector3 Vector3::project_on_plane(const Vector3& v, const Vector3& plane_normal) {
    // A near-zero plane_normal projects to zero, so v comes back unchanged.
    return v - project(v, plane_normal);
}

Vector3 Vector3::clamp_magnitude(const Vector3& v, float max_length) {
    const float sqr = v.sqr_magnitude();
    if (sqr <= max_length * max_length) return v;
    return v * (max_length / mathf::sqrt(sqr));
}

bool approximately(const Vector3& a, const Vector3& b, float eps) {
    // eps bounds the straight-line distance, not each component, and a distance equal to it still
    // counts.
    return (a - b).sqr_magnitude() <= eps * eps;
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace runtime
