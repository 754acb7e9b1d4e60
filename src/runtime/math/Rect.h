#pragma once

#include "runtime/math/Vector2.h"

namespace runtime {

// A 2D rectangle from its lower-left corner (x, y) and its size. Its lower
// and left edges belong to it, its upper and right edges do not.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}

    static constexpr Rect from_min_max(float x_min, float y_min, float x_max, float y_max) {
        return {x_min, y_min, x_max - x_min, y_max - y_min};
    }

    constexpr float x_min() const { return x; }
    constexpr float y_min() const { return y; }
    constexpr float x_max() const { return x + width; }
    constexpr float y_max() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    constexpr bool contains(const Vector2& p) const {
        return p.x >= x_min() && p.x < x_max() && p.y >= y_min() && p.y < y_max();
    }
    // True when the interiors share some area; touching edges do not overlap.
    constexpr bool overlaps(const Rect& o) const {
        return o.x_max() > x_min() && o.x_min() < x_max() && o.y_max() > y_min() &&
               o.y_min() < y_max();
    }

    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace runtime
