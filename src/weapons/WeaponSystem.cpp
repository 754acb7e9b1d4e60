/*
 * Gives spawning and removal one entry point, so callers need not know whether copies are pooled.
 * With a pool manager set, Spawn passes the whole request on; without one it instantiates and
 * arranges the end of life itself.
 */
#include "weapons/WeaponSystem.h"

#include "runtime/Engine.h"
#include "weapons/ObjectPool.h"
#include "weapons/ObjectPoolManager.h"

namespace Armament {

runtime::Ref<ObjectPoolManager> WeaponSystem::Pool;

runtime::GameObject* WeaponSystem::Spawn(const runtime::Template& prefab,
                                         const runtime::Vector3& position,
                                         const runtime::Quaternion& rotation, float lifetime) {
    if (ObjectPoolManager* pool = Pool.get())
        return pool->Instantiate(prefab, position, rotation, lifetime);
    runtime::Engine& engine = runtime::Engine::current();
    runtime::GameObject* made = engine.instantiate(prefab, position, rotation);
    // A copy with its own ObjectPool must end through it even without a manager; a lifetime of 0
    // leaves the ending to the caller or the copy.
    if (made && lifetime > 0.0f) {
        if (ObjectPool* own = made->get_component<ObjectPool>()) {
            own->SetDestroy(lifetime);
        } else {
            engine.destroy(made, lifetime);
        }
    }
    return made;
}

runtime::GameObject* WeaponSystem::Spawn(const runtime::Resource<runtime::Template>& prefab,
                                         const runtime::Vector3& position,
                                         const runtime::Quaternion& rotation, float lifetime) {
    // An unset template is allowed and gives null, which callers must check.
    if (!prefab) return nullptr;
    return Spawn(*prefab, position, rotation, lifetime);
}

void WeaponSystem::Remove(runtime::GameObject& object) {
    if (ObjectPool* own = object.get_component<ObjectPool>()) {
        own->Release();
        return;
    }
    object.engine().destroy(&object);
}

}  // namespace Armament
