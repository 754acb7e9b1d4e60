#pragma once

#include <vector>

#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/ContactPoint.h"
#include "runtime/physics/Rigidbody.h"

namespace runtime {

// A contact as reported to onCollisionEnter / Stay / Exit of the components of
// one side (the body's object, or a static collider's own object). Valid for
// the call only; the references turn false if a callback destroys their target.
class Collision {
  public:
    // The other side: its collider, that collider's object and its body (if any).
    Ref<Collider> collider;
    Ref<GameObject> game_object;
    Ref<Rigidbody> rigidbody;
    // The touching points of this step (none on exit).
    std::vector<ContactPoint> contacts;
    // Velocity of this side relative to the other at the first contact point,
    // before the step resolved the contact.
    Vector3 relative_velocity;
    // Total impulse the step applied to this side to resolve the contact.
    Vector3 impulse;

    // The other side's body transform, or its collider's object's transform.
    Transform* transform() const {
        if (Rigidbody* body = rigidbody.get()) return &body->transform();
        if (GameObject* object = game_object.get()) return &object->transform();
        return nullptr;
    }
};

}  // namespace runtime
