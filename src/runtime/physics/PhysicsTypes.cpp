/*
 * Adds the physics component types to a registry, one call per type; a new physics component needs
 * its own line here.
 */
#include "runtime/physics/PhysicsTypes.h"

#include "runtime/Registry.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/CapsuleCollider.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/MeshCollider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/SphereCollider.h"
#include "runtime/physics/TerrainCollider.h"

namespace runtime {

void register_physics_types(Registry& r) {
    r.add<Rigidbody>();
    // Added ahead of MeshCollider, whose describe() names Collider as its base.
    r.add<Collider>();
    r.add<BoxCollider>();
    r.add<SphereCollider>();
    r.add<CapsuleCollider>();
    r.add<MeshCollider>();
    r.add<TerrainCollider>();
    r.add<CharacterController>();
}

}  // namespace runtime
