/*
 * Collects what game code asks of a body between physics steps: forces and accelerations add up in
 * accumulators, while impulses and velocity changes alter the velocities at once. Relative,
 * positional and explosion forces all end in add_force and add_torque, so mode handling lives in
 * those two. The pose has no copy here; it is read from and written to the transform. Enabling
 * registers the body with the engine's PhysicsWorld, and disabling or destroying takes it out.
 */
#include "runtime/physics/Rigidbody.h"

#include <algorithm>

#include "runtime/Engine.h"
#include "runtime/Registry.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsNative.h"
#include "runtime/physics/PhysicsWorld.h"

namespace runtime {

namespace {
// Keeps inverse_mass finite: a mass of 0 gives 1e7 rather than a division by zero.
constexpr float kMinMass = 1e-7f;
}

Rigidbody::Rigidbody() : native_(std::make_unique<Native>()) {}

Rigidbody::~Rigidbody() {
    // Freed without onDisable only when the engine tears everything down.
    if (native_->world) native_->world->remove_body(*this, false);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
}

void Rigidbody::onEnable() {
    engine().service<PhysicsWorld>().add_body(*this);
}

void Rigidbody::onDisable() {
    if (native_->world) native_->world->remove_body(*this, true);
}

bool Rigidbody::in_world() const {
    return native_->world != nullptr;
}

void Rigidbody::set_velocity(const Vector3& v) {
    velocity_ = v;
}

void Rigidbody::set_angular_velocity(const Vector3& w) {
    angular_velocity_ = w;
}

// The linear velocity plus ω × r, with r measured from the object's origin, which is the centre of
// mass. Spinning at (0, 1, 0), a point 2 along +x gains (0, 0, -2).
Vector3 Rigidbody::point_velocity(const Vector3& world_point) const {
    return velocity_ + Vector3::cross(angular_velocity_, world_point - position());
}

float Rigidbody::inverse_mass() const {
    return 1.0f / std::max(mass, kMinMass);
}

// The inertia is diagonal only in the body's own frame, so the vector is turned into that frame,
// divided axis by axis and turned back. With the default 0.4 on each axis, an angular impulse of 2
// gives 5 rad/s.
Vector3 Rigidbody::inverse_inertia_world(const Vector3& v) const {
    const Quaternion q = transform().rotation();
    Vector3 local = Quaternion::inverse(q) * v;
    local = Vector3(local.x / inertia_.x, local.y / inertia_.y, local.z / inertia_.z);
    return q * local;
}

void Rigidbody::add_force(const Vector3& force, ForceMode mode) {
    // Dropped rather than stored, so nothing piles up to be released if the body later stops being
    // kinematic.
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            acceleration_ += force;
            break;
        case ForceMode::Impulse:
            velocity_ += force * inverse_mass();
            break;
        case ForceMode::VelocityChange:
            velocity_ += force;
            break;
    }
}

void Rigidbody::add_relative_force(const Vector3& local_force, ForceMode mode) {
    add_force(transform().rotation() * local_force, mode);
}

void Rigidbody::add_torque(const Vector3& torque, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        case ForceMode::Acceleration:
            angular_acceleration_ += torque;
            break;
        case ForceMode::Impulse:
            angular_velocity_ += inverse_inertia_world(torque);
            break;
        case ForceMode::VelocityChange:
            angular_velocity_ += torque;
            break;
    }
}

void Rigidbody::add_relative_torque(const Vector3& local_torque, ForceMode mode) {
    add_torque(transform().rotation() * local_torque, mode);
}

void Rigidbody::add_force_at_position(const Vector3& force, const Vector3& position_,
                                      ForceMode mode) {
    add_force(force, mode);
    // The arm runs from the centre of mass to the point: a force of (0, 10, 0) applied 2 along +x
    // makes a torque of (0, 0, 20).
    add_torque(Vector3::cross(position_ - position(), force), mode);
}

void Rigidbody::add_explosion_force(float force, const Vector3& at, float radius,
                                    float upwards_modifier, ForceMode mode) {
    if (isKinematic) return;
    const Vector3 center = position();
    // The nearest point of the body's bounds takes the blast.
    Vector3 nearest = center;
    // Out of the world or without solid colliders, the blast acts at the centre and so makes no
    // torque.
    if (native_->world && !native_->solids.empty()) {
        Bounds box = native_->solids.front()->bounds();
        for (const Collider* c : native_->solids) box.encapsulate(c->bounds());
        nearest = box.closest_point(at);
    }
    const float distance = Vector3::distance(nearest, at);
    if (radius > 0.0f && distance > radius) return;
    // With radius 10, a blast 4 from the bounds keeps 0.6 of its force. Testing the radius first
    // also avoids dividing by zero.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Only the direction uses the lowered blast point; the distance above does not. A centre 3
    // along +x from the blast with a modifier of 4 gives (3, 4, 0), normalized to (0.6, 0.8, 0).
    Vector3 direction = (center - (at - Vector3(0.0f, upwards_modifier, 0.0f))).normalized();
    // A blast point exactly on the centre has no direction, so it pushes up.
    if (direction == Vector3::zero()) direction = Vector3::up();
    add_force_at_position(direction * (force * falloff), nearest, mode);
}

Vector3 Rigidbody::position() const {
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::set_position(const Vector3& p) {
    transform().set_position(p);
}

void Rigidbody::set_rotation(const Quaternion& q) {
    transform().set_rotation(q);
}

}  // namespace runtime
