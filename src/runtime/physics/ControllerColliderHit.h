#pragma once

#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"

namespace runtime {

class CharacterController;

// A collider the character mover ran into during one move.
struct ControllerColliderHit {
    Ref<CharacterController> controller;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the collider's body, if it has one
    Vector3 point;
    Vector3 normal;  // out of the collider, towards the mover
    // Direction and length of the move that made the contact.
    Vector3 move_direction;
    float move_length = 0.0f;

    GameObject* game_object() const {
        Collider* c = collider.get();
        return c ? &c->game_object() : nullptr;
    }
};

}  // namespace runtime
