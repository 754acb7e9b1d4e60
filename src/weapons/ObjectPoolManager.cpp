/*
 * Keeps a list of copies for each template and serves a spawn from the first idle one, building a
 * new copy only when none is free. A copy is idle once ObjectPool::Release has cleared its Active
 * flag; it never leaves the list on release, only when its object is gone.
 */
#include "weapons/ObjectPoolManager.h"

#include <algorithm>

#include "runtime/Engine.h"
#include "weapons/ObjectPool.h"

namespace Armament {

void ObjectPoolManager::describe(runtime::TypeBuilder<ObjectPoolManager>& t) {
    t.field("usedObject", &ObjectPoolManager::usedObject);
}

runtime::GameObject* ObjectPoolManager::Instantiate(const runtime::Template& prefab,
                                                    const runtime::Vector3& position,
                                                    const runtime::Quaternion& rotation,
                                                    float lifetime) {
    // Keyed by the template's address, so equal templates at different addresses do not share
    // copies. The reference stays valid if the map grows, because unordered_map does not move its
    // elements.
    auto& copies = byPrefab_[&prefab];
    // Copies destroyed by someone else (a scene change, a death) drop out.
    copies.erase(std::remove_if(copies.begin(), copies.end(),
                                [](const runtime::Ref<ObjectPool>& p) { return !p; }),
                 copies.end());
    for (auto& entry : copies) {
        ObjectPool* copy = entry.get();
        // An object waiting to be destroyed can still have a live reference, so it must be refused
        // here.
        if (copy->Active || copy->game_object().destroy_pending()) continue;
        copy->Reuse(position, rotation);
        // Follows Reuse because waking the copy can start a mover's own timer; a positive lifetime
        // replaces that one, while 0 restarts the stored LifeTime.
        copy->SetDestroy(lifetime);
        return &copy->game_object();
    }
    runtime::GameObject* made = engine().instantiate(prefab, position, rotation);
    if (!made) return nullptr;
    ObjectPool* pool = made->get_component<ObjectPool>();
    if (!pool) pool = made->add_component<ObjectPool>();
    // Without this link, Release would destroy the copy instead of keeping it.
    pool->manager_ = this;
    pool->Active = true;
    pool->SetDestroy(lifetime);
    copies.emplace_back(pool);
    usedObject.erase(std::remove_if(usedObject.begin(), usedObject.end(),
                                    [](const runtime::Ref<runtime::GameObject>& o) { return !o; }),
                     usedObject.end());
    // Only new copies are added, so reuse does not create duplicate entries.
    usedObject.emplace_back(made);
    return made;
}

std::size_t ObjectPoolManager::copies_of(const runtime::Template& prefab) const {
    auto it = byPrefab_.find(&prefab);
    if (it == byPrefab_.end()) return 0;
    // Counts live references only, since dead ones stay listed until the next Instantiate for this
    // template.
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(),
                      [](const runtime::Ref<ObjectPool>& p) { return static_cast<bool>(p); }));
}

}  // namespace Armament
