/*
 * Stores a box as centre and half-sizes but does most of its work on the min and max corners
 * derived from them. Containment, overlap and clamping compare corners axis by axis, and
 * encapsulating goes back through set_min_max.
 */
#include "runtime/math/Bounds.h"

#include <utility>

namespace runtime {

Bounds Bounds::from_min_max(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.set_min_max(min, max);
    return b;
}

void Bounds::set_min_max(const Vector3& min, const Vector3& max) {
    // Extents come first because the centre is built from them: min 2 and max 6 give extents 2 and
    // centre 4. A min above max gives negative extents, and then contains() is false for every
    // point.
    extents = (max - min) * 0.5f;
    center = min + extents;
}

bool Bounds::contains(const Vector3& point) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
           point.z >= lo.z && point.z <= hi.z;
}

void Bounds::encapsulate(const Vector3& point) {
    // A box with zero extents still counts as a point at its centre, so that centre stays inside
    // as the box grows.
    set_min_max(Vector3::min(min(), point), Vector3::max(max(), point));
}

void Bounds::encapsulate(const Bounds& other) {
    set_min_max(Vector3::min(min(), other.min()), Vector3::max(max(), other.max()));
}

void Bounds::expand(float amount) {
    // The centre stays put: an amount of 2 moves each face out by 1.
    extents += Vector3{amount, amount, amount} * 0.5f;
}

void Bounds::expand(const Vector3& amount) {
    extents += amount * 0.5f;
}

bool Bounds::intersects(const Bounds& other) const {
    const Vector3 lo = min(), hi = max();
    const Vector3 olo = other.min(), ohi = other.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z &&
           hi.z >= olo.z;
}

Vector3 Bounds::closest_point(const Vector3& point) const {
    const Vector3 lo = min(), hi = max();
    return {mathf::clamp(point.x, lo.x, hi.x), mathf::clamp(point.y, lo.y, hi.y),
            mathf::clamp(point.z, lo.z, hi.z)};
}

float Bounds::sqr_distance(const Vector3& point) const {
    return (closest_point(point) - point).sqr_magnitude();
}

bool Bounds::intersect_ray(const Ray& ray, float& distance) const {
    const Vector3 lo = min(), hi = max();
    // Slab method: the ray is inside the box where it is inside all three slabs.
    float enter = 0.0f;
    // With enter starting at 0, a box wholly behind the origin ends with leave below enter and is
    // a miss.
    float leave = mathf::INF;
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.origin[axis];
        const float dir = ray.direction[axis];
        if (dir == 0.0f) {
            // Parallel to this slab: either always inside it or never.
            if (origin < lo[axis] || origin > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - origin) / dir;
        float t1 = (hi[axis] - origin) / dir;
        // A ray with a negative direction meets the high face first. Origin 10, direction -2 and
        // slab 4..6 give 3 and 2, swapped to enter at 2 and leave at 3.
        if (t0 > t1) std::swap(t0, t1);
        enter = mathf::max(enter, t0);
        leave = mathf::min(leave, t1);
        if (enter > leave) return false;
    }
    distance = enter;
    return true;
}

}  // namespace runtime
