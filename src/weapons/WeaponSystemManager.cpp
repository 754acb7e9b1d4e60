/*
 * Publishes a pool manager to WeaponSystem::Pool on creation, its own object's first; finding none
 * stores null, and Spawn then instantiates directly.
 */
#include "weapons/WeaponSystemManager.h"

#include "runtime/Engine.h"
#include "weapons/ObjectPoolManager.h"
#include "weapons/WeaponSystem.h"

namespace Armament {

void WeaponSystemManager::describe(runtime::TypeBuilder<WeaponSystemManager>&) {}

void WeaponSystemManager::onCreate() {
    ObjectPoolManager* pool = get_component<ObjectPoolManager>();
    if (!pool) pool = engine().find_object_of_type<ObjectPoolManager>();
    WeaponSystem::Pool = pool;
}

}  // namespace Armament
