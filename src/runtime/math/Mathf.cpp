/*
 * Implements rounding, stepping, damping and wrapping on floats. The angle functions build on the
 * plain ones: repeat wraps a difference, delta_angle turns it into the short way round, and the
 * other angle forms apply that to current. Their results are not wrapped again, so they can leave
 * 0..360.
 */
#include "runtime/math/Mathf.h"

#include <climits>

namespace runtime::mathf {

namespace {

// Float to int without the undefined behaviour of an out-of-range cast.
int saturate_to_int(float f) {
    if (std::isnan(f)) return 0;
    // INT_MAX has no exact float; 2^31 does, and it is the first value too large for the cast.
    if (f >= 2147483648.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(f);
}

}  // namespace

bool approximately(float a, float b) {
    // The comparison is strict, so two zeros need the denormal floor: without it the test would be
    // 0 < 0.
    return abs(b - a) < max(1e-6f * max(abs(a), abs(b)), EPSILON * 8.0f);
}

float round(float f) {
    const float below = std::floor(f);
    const float fraction = f - below;  // exact for every float
    if (fraction < 0.5f) return below;
    if (fraction > 0.5f) return below + 1.0f;
    // An exact half picks the even side: 2.5 gives 2, 3.5 gives 4, and -2.5 (below is -3) gives
    // -2.
    return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

int round_to_int(float f) {
    return saturate_to_int(round(f));
}
int floor_to_int(float f) {
    return saturate_to_int(std::floor(f));
}
int ceil_to_int(float f) {
    return saturate_to_int(std::ceil(f));
}

float inverse_lerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    // Also works with a above b: (10, 0, 2.5) gives -7.5 / -10 = 0.75.
    return clamp01((v - a) / (b - a));
}

float move_towards(float current, float target, float max_delta) {
    if (abs(target - current) <= max_delta) return target;
    return current + sign(target - current) * max_delta;
}

float smooth_damp(float current, float target, float& velocity, float smooth_time, float max_speed,
                  float delta_time) {
    // Keeps the division below finite when smooth_time is 0 or negative.
    smooth_time = max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * delta_time;
    // Cheap stand-in for exp(-x) that stays stable for large steps.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float original_target = target;
    // Caps the gap the spring acts on: max_speed 10 with smooth_time 0.5 lets at most 5 units pull
    // at once.
    const float max_change = max_speed * smooth_time;
    const float change = clamp(current - target, -max_change, max_change);
    target = current - change;

    const float temp = (velocity + omega * change) * delta_time;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // The spring may step past the target in one frame; stop on it instead.
    if ((original_target - current > 0.0f) == (output > original_target)) {
        output = original_target;
        velocity = 0.0f;
    }
    return output;
}

float repeat(float t, float length) {
    // floor keeps negative input in range: t = -30 with length 360 gives floor -1 and so 330.
    const float r = t - std::floor(t / length) * length;
    // Rounding can land a tiny negative t exactly on length.
    return r >= length ? 0.0f : (r < 0.0f ? 0.0f : r);
}

float ping_pong(float t, float length) {
    t = repeat(t, length * 2.0f);
    // With length 3, t = 4 gives 3 - 1 = 2, on the way back down.
    return length - abs(t - length);
}

float delta_angle(float current, float target) {
    float delta = repeat(target - current, 360.0f);
    // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340 and becomes -20.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float move_towards_angle(float current, float target, float max_delta) {
    const float delta = delta_angle(current, target);
    // From 350 to 10, a max_delta of 25 returns 10 as given, while 5 gives 355.
    if (-max_delta < delta && delta < max_delta) return target;
    return move_towards(current, current + delta, max_delta);
}

float lerp_angle(float a, float b, float t) {
    return a + delta_angle(a, b) * clamp01(t);
}

float smooth_damp_angle(float current, float target, float& velocity, float smooth_time,
                        float max_speed, float delta_time) {
    target = current + delta_angle(current, target);
    return smooth_damp(current, target, velocity, smooth_time, max_speed, delta_time);
}

}  // namespace runtime::mathf
