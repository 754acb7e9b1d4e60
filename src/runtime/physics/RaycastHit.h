#pragma once

#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"

namespace runtime {

// What a ray or sphere cast met.
struct RaycastHit {
    // Where the ray met the surface (for a sphere cast, where the sphere touched it).
    Vector3 point;
    // Surface normal at the point, facing the caster.
    Vector3 normal;
    // Distance from the origin along the direction (for a sphere cast, that
    // the sphere's centre travelled).
    float distance = 0.0f;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the collider's body, if it has one

    // The collider's own object.
    GameObject* game_object() const {
        Collider* c = collider.get();
        return c ? &c->game_object() : nullptr;
    }
    // The body's transform, or the collider's object's transform.
    Transform* transform() const {
        if (Rigidbody* body = rigidbody.get()) return &body->transform();
        Collider* c = collider.get();
        return c ? &c->transform() : nullptr;
    }
};

}  // namespace runtime
