/*
 * Turns radius, height, direction and scale into a Bullet capsule and a world box. Bounds and
 * shape share scaled_dimensions, which settles how scale acts and keeps the height at no less than
 * two radii. build_shape records its inputs even when it refuses them, and shape_changed compares
 * the current values with that record.
 */
#include "runtime/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/physics/PhysicsNative.h"

namespace runtime {

namespace {

// Radius and end-to-end height after scaling.
void scaled_dimensions(const Vector3& scale, int axis, float radius, float height, float& r,
                       float& h) {
    const float s[3] = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    // The two axes across the capsule are found by wrapping round: for axis 1 they are 2 and 0.
    // With scale (2, 3, 1), radius 0.5 and height 2 this gives r = 0.5 * 2 = 1 and h = max(6, 2) =
    // 6.
    r = radius * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    h = std::max(height * s[axis], 2.0f * r);
}

Vector3 axis_vector(int axis) {
    return axis == 0 ? Vector3::right() : axis == 1 ? Vector3::up() : Vector3::forward();
}

}  // namespace

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>();
    t.field("center", &CapsuleCollider::center);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}

Bounds CapsuleCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    shape_pose(p, q);
    float r = 0, h = 0;
    // The direction is clamped because bounds can be asked for while the field holds a value
    // build_shape refuses; unclamped it would index past the three scales.
    scaled_dimensions(transform().lossy_scale(), std::clamp(direction, 0, 2), radius, height, r, h);
    const Vector3 half_segment = q * axis_vector(std::clamp(direction, 0, 2)) * (0.5f * h - r);
    // The box is the union of the boxes round the two end spheres, which holds for any rotation.
    // Upright with r = 0.5 and h = 2, the sphere centres sit at +0.5 and -0.5, so the box reaches
    // 1 up and down.
    Bounds b{p + half_segment, Vector3(r, r, r)};
    b.encapsulate(Bounds{p - half_segment, Vector3(r, r, r)});
    return b;
}

bool CapsuleCollider::build_shape(Native& native) {
    // Noted first, so fields that fail are reported once, not every step.
    native.built_scale = transform().lossy_scale();
    built_center_ = center;
    built_radius_ = radius;
    built_height_ = height;
    built_direction_ = direction;
    if (direction < 0 || direction > 2) {
        Log::error("CapsuleCollider on " + game_object().path() +
                   ": direction must be 0 (x), 1 (y) or 2 (z)");
        return false;
    }
    if (!(radius >= 0 && height >= 0)) {
        Log::error("CapsuleCollider on " + game_object().path() +
                   ": radius and height must not be negative");
        return false;
    }
    float r = 0, h = 0;
    scaled_dimensions(transform().lossy_scale(), direction, radius, height, r, h);
    r = std::max(r, 1e-5f);
    // Bullet wants the length between the cap centres, not end to end: height 2 with radius 0.5
    // gives 1. When the height is no more than two radii this is 0 and the capsule is a sphere.
    const float cylinder = std::max(h - 2.0f * r, 0.0f);
    if (direction == 0) {
        native.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
    } else if (direction == 1) {
        native.shape = std::make_unique<btCapsuleShape>(r, cylinder);
    } else {
        native.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
    }
    return true;
}

bool CapsuleCollider::shape_changed() const {
    return radius != built_radius_ || height != built_height_ || direction != built_direction_ ||
           center != built_center_ || transform().lossy_scale() != native().built_scale;
}

}  // namespace runtime
