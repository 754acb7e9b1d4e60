/*
 * Gives the box collider its Bullet shape, its world bounds and its change test. Bounds and shape
 * both start from world_extents, while the centre enters through shape_pose and not through the
 * shape. build_shape records the fields and scale it was given, and shape_changed compares the
 * current ones with that record.
 */
#include "runtime/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/physics/PhysicsNative.h"

namespace runtime {

namespace {
Vector3 abs_of(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
}  // namespace

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>();
    t.field("center", &BoxCollider::center);
    t.field("size", &BoxCollider::size);
}

Vector3 BoxCollider::world_extents() const {
    return abs_of(Vector3::scale(size, transform().lossy_scale())) * 0.5f;
}

Bounds BoxCollider::bounds() const {
    Vector3 p;
    Quaternion q;
    shape_pose(p, q);
    const Vector3 e = world_extents();
    const Vector3 x = abs_of(q * Vector3(e.x, 0, 0));
    const Vector3 y = abs_of(q * Vector3(0, e.y, 0));
    const Vector3 z = abs_of(q * Vector3(0, 0, e.z));
    // Each turned half axis adds its reach along x, y and z: a cube of size 2 turned 45 degrees
    // about y gets 0.707 + 0.707 = 1.414 in x and z, and 1 in y.
    return Bounds{p, x + y + z};
}

bool BoxCollider::build_shape(Native& native) {
    // Noted first, so fields that fail are reported once, not every step.
    native.built_scale = transform().lossy_scale();
    built_center_ = center;
    built_size_ = size;
    // Negated as a whole so that NaN, which fails every >= test, is refused as well.
    if (!(size.x >= 0 && size.y >= 0 && size.z >= 0)) {
        Log::error("BoxCollider on " + game_object().path() + ": size must not be negative");
        return false;
    }
    // A flat box (size.y = 0) still gets a half extent of 1e-5, which also keeps the margin above
    // zero.
    const Vector3 half = Vector3::max(world_extents(), Vector3(1e-5f, 1e-5f, 1e-5f));
    auto box = std::make_unique<btBoxShape>(to_bt(half));
    // Bullet keeps its margin inside the box; small boxes get a small one.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    native.shape = std::move(box);
    return true;
}

bool BoxCollider::shape_changed() const {
    return size != built_size_ || center != built_center_ ||
           transform().lossy_scale() != native().built_scale;
}

}  // namespace runtime
