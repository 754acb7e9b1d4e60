#pragma once

#include "runtime/math/Ray.h"
#include "runtime/math/Vector3.h"

namespace runtime {

// An axis-aligned box given by its centre and half-sizes (extents):
// Bounds{center, extents}. Use from_center_size() when holding a full size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    static Bounds from_center_size(const Vector3& center, const Vector3& size) {
        return {center, size * 0.5f};
    }
    static Bounds from_min_max(const Vector3& min, const Vector3& max);

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void set_min_max(const Vector3& min, const Vector3& max);

    // Faces count as inside.
    bool contains(const Vector3& point) const;
    // Grows to take in point / other.
    void encapsulate(const Vector3& point);
    void encapsulate(const Bounds& other);
    // Grows the size (not the extents) by amount on every axis.
    void expand(float amount);
    void expand(const Vector3& amount);
    // True when the boxes overlap or touch.
    bool intersects(const Bounds& other) const;
    // The point of the box nearest to point (point itself when inside).
    Vector3 closest_point(const Vector3& point) const;
    // Squared distance from point to the box; 0 inside.
    float sqr_distance(const Vector3& point) const;
    // True when the ray meets the box; distance is along ray.direction to the
    // entry point, or 0 when the ray starts inside. distance is untouched on a miss.
    bool intersect_ray(const Ray& ray, float& distance) const;

    bool operator==(const Bounds&) const = default;
};

}  // namespace runtime
