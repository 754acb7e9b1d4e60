#pragma once

#include <cmath>
#include <concepts>
#include <limits>

// Scalar helpers in float precision. Angles are degrees unless a function
// says radians; every interpolation clamps its fraction to [0, 1] unless its
// name ends in _unclamped.
namespace runtime::mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;
inline constexpr float INF = std::numeric_limits<float>::infinity();
// The smallest positive (denormal) float; the floor of approximately()'s tolerance.
inline constexpr float EPSILON = std::numeric_limits<float>::denorm_min();

/* BASICS */

inline float sqrt(float f) {
    return std::sqrt(f);
}
inline float abs(float f) {
    return std::fabs(f);
}
inline constexpr float min(float a, float b) {
    return a < b ? a : b;
}
inline constexpr float max(float a, float b) {
    return a > b ? a : b;
}
inline constexpr float clamp(float v, float min_value, float max_value) {
    return v < min_value ? min_value : (v > max_value ? max_value : v);
}
inline constexpr float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}

// Integer forms. Templates restricted to int so that a mixed call such as
// clamp(x, 0, 1) with a float x picks the float form instead of being ambiguous.
template <std::same_as<int> T>
constexpr T abs(T v) {
    return v < 0 ? -v : v;
}
template <std::same_as<int> T>
constexpr T min(T a, T b) {
    return a < b ? a : b;
}
template <std::same_as<int> T>
constexpr T max(T a, T b) {
    return a > b ? a : b;
}
template <std::same_as<int> T>
constexpr T clamp(T v, T min_value, T max_value) {
    return v < min_value ? min_value : (v > max_value ? max_value : v);
}

// 1 for f >= 0 (zero included), -1 otherwise.
inline constexpr float sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

// True when a and b differ by less than a millionth of the larger magnitude
// (or by less than a few denormals near zero).
bool approximately(float a, float b);

/* TRIGONOMETRY (radians) AND POWERS */

inline float sin(float radians) {
    return std::sin(radians);
}
inline float cos(float radians) {
    return std::cos(radians);
}
inline float tan(float radians) {
    return std::tan(radians);
}
inline float asin(float f) {
    return std::asin(f);
}
inline float acos(float f) {
    return std::acos(f);
}
inline float atan2(float y, float x) {
    return std::atan2(y, x);
}
inline float pow(float f, float p) {
    return std::pow(f, p);
}
inline float exp(float f) {
    return std::exp(f);
}
inline float log(float f) {
    return std::log(f);
}

/* ROUNDING (ties go to the even neighbour) */

float round(float f);
// The *_to_int forms saturate at the int range and give 0 for NaN.
int round_to_int(float f);
int floor_to_int(float f);
int ceil_to_int(float f);

/* INTERPOLATION */

inline constexpr float lerp_unclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline constexpr float lerp(float a, float b, float t) {
    return lerp_unclamped(a, b, clamp01(t));
}
// Where v lies between a and b as a fraction in [0, 1]; 0 when a == b.
float inverse_lerp(float a, float b, float v);
// Steps from current towards target by at most max_delta without passing it.
float move_towards(float current, float target, float max_delta);

// Critically damped spring towards target that never overshoots it. velocity
// is carried by the caller between calls; max_speed bounds the step (use INF
// for no bound); smooth_time is roughly the time to reach the target.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed,
                  float delta_time);

/* WRAPPING AND ANGLES (degrees) */

// t wrapped into [0, length); length must be positive.
float repeat(float t, float length);
// t bounced back and forth between 0 and length.
float ping_pong(float t, float length);
// Shortest signed difference from current to target, in (-180, 180].
float delta_angle(float current, float target);
// Like move_towards but the short way round 360 degrees.
float move_towards_angle(float current, float target, float max_delta);
// Like lerp but the short way round 360 degrees.
float lerp_angle(float a, float b, float t);
// Like smooth_damp but the short way round 360 degrees.
float smooth_damp_angle(float current, float target, float& velocity, float smooth_time,
                        float max_speed, float delta_time);

}  // namespace runtime::mathf
