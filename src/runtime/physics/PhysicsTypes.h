#pragma once

namespace runtime {

class Registry;

// Registers the physics components ("Physics::Rigidbody",
// "Physics::BoxCollider", ...) with `r`.
void register_physics_types(Registry& r);

}  // namespace runtime
