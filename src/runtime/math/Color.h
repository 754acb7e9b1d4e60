/*
 * Holds four float channels with arithmetic that also works in constant expressions. The operators
 * treat alpha like the other channels and clamp nothing, so sums and products can leave the
 * nominal range.
 */
#pragma once

#include "runtime/math/Mathf.h"

namespace runtime {

// A linear RGBA colour with components nominally in [0, 1].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Opaque by default, so a default Color equals black(), not clear().
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Works as a tint: white() leaves a colour unchanged, while gray() halves r, g and b and keeps
    // alpha.
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Alpha is scaled too, so white() * 0.5f has alpha 0.5, unlike gray().
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Exact float comparison without tolerance, so computed colours may differ by rounding.
    constexpr bool operator==(const Color&) const = default;

    // Componentwise blend of all four channels; t clamped to [0, 1].
    static constexpr Color lerp(const Color& from, const Color& to, float t) {
        // From red() to blue(), t = 0.25 gives r 0.75 and b 0.25, and t = 3 gives blue().
        t = mathf::clamp01(t);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
};

constexpr Color operator*(float s, const Color& c) {
    return c * s;
}

}  // namespace runtime
