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

void register_physics_types() {
    Registry& r = Registry::global();
    if (r.find(std::type_index(typeid(Rigidbody)))) return;
    r.add<Rigidbody>("Physics::Rigidbody");
    // The base first: the shapes inherit its fields.
    r.add<Collider>("Physics::Collider");
    r.add<BoxCollider>("Physics::BoxCollider");
    r.add<SphereCollider>("Physics::SphereCollider");
    r.add<CapsuleCollider>("Physics::CapsuleCollider");
    r.add<MeshCollider>("Physics::MeshCollider");
    r.add<TerrainCollider>("Physics::TerrainCollider");
    r.add<CharacterController>("Physics::CharacterController");
}

}  // namespace runtime
