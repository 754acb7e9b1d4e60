#include "runtime/math/Quaternion.h"

#include <cmath>
#include <numbers>
#include <ostream>

namespace runtime {

namespace {

// Quaternion of the orthonormal basis whose columns are right, up, forward.
Quaternion from_basis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Matrix (row, col): m00 = r.x, m10 = r.y, m20 = r.z; column 1 is u; column 2 is f.
    const float trace = r.x + u.y + f.z;
    Quaternion q;
    // Pick the largest of w, x, y, z to divide by, for accuracy.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.normalized();
}

// Degrees in [0, 360).
float wrap_degrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    const float f = static_cast<float>(d);
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quaternion Quaternion::euler(float x_degrees, float y_degrees, float z_degrees) {
    return angle_axis(y_degrees, Vector3::up()) * angle_axis(x_degrees, Vector3::right()) *
           angle_axis(z_degrees, Vector3::forward());
}

Quaternion Quaternion::euler(const Vector3& degrees) {
    return euler(degrees.x, degrees.y, degrees.z);
}

Quaternion Quaternion::angle_axis(float degrees, const Vector3& axis) {
    const float length = axis.magnitude();
    if (length < 1e-6f) return identity();
    // Halve in double so large angles keep their precision.
    const double half = static_cast<double>(degrees) * (std::numbers::pi / 360.0);
    const float s = static_cast<float>(std::sin(half)) / length;
    return {axis.x * s, axis.y * s, axis.z * s, static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::look_rotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    const Vector3 r = Vector3::cross(up.normalized(), f);
    // No usable up (zero, or along forward): the roll is free, take the shortest turn.
    if (r.sqr_magnitude() < 1e-10f) return from_to_rotation(Vector3::forward(), f);
    const Vector3 right = r.normalized();
    return from_basis(right, Vector3::cross(f, right), f);
}

Quaternion Quaternion::from_to_rotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    const float d = Vector3::dot(a, b);
    if (d < -0.999999f) {
        // Opposite: any perpendicular axis works; keep it fixed so results repeat.
        Vector3 axis = Vector3::cross(a, Vector3::right());
        if (axis.sqr_magnitude() < 1e-6f) axis = Vector3::cross(a, Vector3::up());
        axis.normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // Half-way quaternion: (a x b, 1 + a.b) normalised is the rotation by their angle.
    const Vector3 c = Vector3::cross(a, b);
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Vector3 Quaternion::euler_angles() const {
    const Quaternion n = normalized();
    const double x = n.x, y = n.y, z = n.z, w = n.w;
    // Rotation matrix entries (row, col) of q; M = Ry(b) * Rx(a) * Rz(c).
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y - w * z);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m20 = 2.0 * (x * z - w * y);
    const double m21 = 2.0 * (y * z + w * x);
    // m10 = cos(a) sin(c), m11 = cos(a) cos(c). At a pole both vanish and z is
    // undefined: take 0 and let y carry the whole turn.
    const double c = std::hypot(m10, m11) < 1e-6 ? 0.0 : std::atan2(m10, m11);
    // Undo Rz(c): N = M * Rz(-c) = Ry(b) * Rx(a), whose entries give a and b
    // without dividing by the small cos(a) near the poles.
    const double cc = std::cos(c), sc = std::sin(c);
    const double n00 = m00 * cc - m01 * sc;  // cos(b)
    const double n20 = m20 * cc - m21 * sc;  // -sin(b)
    const double n11 = m10 * sc + m11 * cc;  // cos(a)
    const double a = std::atan2(-m12, n11);
    const double b = std::atan2(-n20, n00);
    constexpr double kToDegrees = 180.0 / std::numbers::pi;
    return {wrap_degrees(a * kToDegrees), wrap_degrees(b * kToDegrees),
            wrap_degrees(c * kToDegrees)};
}

void Quaternion::to_angle_axis(float& degrees, Vector3& axis) const {
    const Quaternion n = normalized();
    const Vector3 v{n.x, n.y, n.z};
    const float s = v.magnitude();
    degrees = 2.0f * std::atan2(s, n.w) * mathf::RAD2DEG;
    axis = s < 1e-7f ? Vector3::right() : v / s;
}

Quaternion Quaternion::normalized() const {
    const float length = std::sqrt(dot(*this, *this));
    if (length < 1e-12f) return identity();
    return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::inverse(const Quaternion& q) {
    const float sqr = dot(q, q);
    if (sqr < 1e-24f) return identity();
    return {-q.x / sqr, -q.y / sqr, -q.z / sqr, q.w / sqr};
}

float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
    const Quaternion na = a.normalized();
    const Quaternion nb = b.normalized();
    // Relative rotation; atan2 keeps small angles exact where acos(dot) would not.
    const Quaternion r = Quaternion{-na.x, -na.y, -na.z, na.w} * nb;
    const float s = Vector3{r.x, r.y, r.z}.magnitude();
    return 2.0f * std::atan2(s, mathf::abs(r.w)) * mathf::RAD2DEG;
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, float t) {
    return lerp_unclamped(a, b, mathf::clamp01(t));
}

Quaternion Quaternion::lerp_unclamped(const Quaternion& a, const Quaternion& b, float t) {
    // q and -q are the same rotation; blend towards the one on a's side.
    const float side = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float u = 1.0f - t;
    const float v = t * side;
    return Quaternion{a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v}
        .normalized();
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
    return slerp_unclamped(a, b, mathf::clamp01(t));
}

Quaternion Quaternion::slerp_unclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion na = a.normalized();
    Quaternion nb = b.normalized();
    float d = dot(na, nb);
    if (d < 0.0f) {
        nb = {-nb.x, -nb.y, -nb.z, -nb.w};
        d = -d;
    }
    // Nearly equal: the arc is a line and sin(theta) would vanish.
    if (d > 0.9995f) return lerp_unclamped(na, nb, t);
    const float theta = std::acos(mathf::min(d, 1.0f));
    const float sin_theta = std::sin(theta);
    const float u = std::sin((1.0f - t) * theta) / sin_theta;
    const float v = std::sin(t * theta) / sin_theta;
    return Quaternion{na.x * u + nb.x * v, na.y * u + nb.y * v, na.z * u + nb.z * v,
                      na.w * u + nb.w * v}
        .normalized();
}

Quaternion Quaternion::rotate_towards(const Quaternion& from, const Quaternion& to,
                                      float max_degrees_delta) {
    const float between = angle(from, to);
    if (between == 0.0f) return to;
    const float t = mathf::min(1.0f, max_degrees_delta / between);
    if (t >= 1.0f) return to;
    return slerp_unclamped(from, to, t);
}

bool approximately(const Quaternion& a, const Quaternion& b, float eps_degrees) {
    return Quaternion::angle(a, b) <= eps_degrees;
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace runtime
