#pragma once

namespace runtime {

// Registers the physics components with Registry::global() under
// "Physics::Rigidbody", "Physics::BoxCollider", ... Safe to call more than once.
void register_physics_types();

}  // namespace runtime
