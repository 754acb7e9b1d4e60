/*
 * Gives a collider a Bullet sphere sized by the object's scale, and tells when that shape is out
 * of date: build_shape records the radius, centre and scale it saw, and shape_changed compares the
 * current ones with them.
 */
#include "runtime/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/physics/PhysicsNative.h"

namespace runtime {

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>();
    t.field("center", &SphereCollider::center);
    t.field("radius", &SphereCollider::radius);
}

float SphereCollider::world_radius() const {
    const Vector3 s = transform().lossy_scale();
    // A sphere has one radius, so the largest axis decides, whatever its sign: 0.5 under a scale
    // of (1, -3, 2) gives 1.5.
    return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds SphereCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    shape_pose(p, q);
    const float r = world_radius();
    return Bounds{p, Vector3(r, r, r)};
}

bool SphereCollider::build_shape(Native& native) {
    // Noted first, so fields that fail are reported once, not every step.
    native.built_scale = transform().lossy_scale();
    built_center_ = center;
    built_radius_ = radius;
    // Negated so that a NaN radius fails too.
    if (!(radius >= 0)) {
        Log::error("SphereCollider on " + game_object().path() + ": radius must not be negative");
        return false;
    }
    // A zero radius or scale still gets a tiny sphere.
    native.shape = std::make_unique<btSphereShape>(std::max(world_radius(), 1e-5f));
    return true;
}

bool SphereCollider::shape_changed() const {
    return radius != built_radius_ || center != built_center_ ||
           transform().lossy_scale() != native().built_scale;
}

}  // namespace runtime
