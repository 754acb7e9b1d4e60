/*
 * Ties a collider's life to the physics world: enabling adds it, disabling removes it, and rebuild
 * refreshes it in place. The Native block made in the constructor carries the world, shape and
 * body pointers that the state queries read.
 */
#include "runtime/physics/Collider.h"

#include "runtime/Engine.h"
#include "runtime/Registry.h"
#include "runtime/physics/PhysicsNative.h"
#include "runtime/physics/PhysicsWorld.h"

namespace runtime {

Collider::Collider() : native_(std::make_unique<Native>()) {}

Collider::~Collider() {
    // Freed without onDisable only when the engine tears everything down.
    if (native_->world) native_->world->drop_collider(*this);
}

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("friction", &Collider::friction);
    t.field("bounciness", &Collider::bounciness);
}

Rigidbody* Collider::attached_rigidbody() const {
    return native_->body;
}

bool Collider::in_world() const {
    // Both are needed: build_shape can refuse the fields, so a world pointer alone does not prove
    // there is a shape.
    return native_->world != nullptr && native_->shape != nullptr;
}

void Collider::rebuild() {
    if (native_->world) {
        // Without a world, an enabled collider is added afresh; a disabled one is left for
        // onEnable.
        native_->world->rebuild_collider(*this);
    } else if (is_active_and_enabled()) {
        engine().service<PhysicsWorld>().add_collider(*this);
    }
}

void Collider::shape_pose(Vector3& position, Quaternion& rotation) const {
    centered_pose(shape_center(), position, rotation);
}

void Collider::centered_pose(const Vector3& center, Vector3& position, Quaternion& rotation) const {
    // transform_point applies scale and rotation to the centre, while the rotation is the object's
    // own.
    position = transform().transform_point(center);
    rotation = transform().rotation();
}

void Collider::onEnable() {
    engine().service<PhysicsWorld>().add_collider(*this);
}

void Collider::onDisable() {
    if (native_->world) native_->world->remove_collider(*this, true);
}

}  // namespace runtime
