#pragma once

#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Resources.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"

namespace runtime {
struct Template;
}

namespace Armament {

class ObjectPoolManager;

// The process-wide way projectiles and effects come and go: through the
// scene's pool manager when there is one, else by instantiate and destroy.
class WeaponSystem {
  public:
    // The scene's pool manager, set by its WeaponSystemManager; empty when the
    // scene has none (or it has gone with its scene).
    static runtime::Ref<ObjectPoolManager> Pool;

    // A copy of `prefab` at the pose; done after `lifetime` seconds when > 0.
    static runtime::GameObject* Spawn(const runtime::Template& prefab,
                                      const runtime::Vector3& position,
                                      const runtime::Quaternion& rotation, float lifetime = 0.0f);
    static runtime::GameObject* Spawn(const runtime::Resource<runtime::Template>& prefab,
                                      const runtime::Vector3& position,
                                      const runtime::Quaternion& rotation, float lifetime = 0.0f);
    // Done now: a pooled copy goes back to its pool, anything else is
    // destroyed at the end of the frame.
    static void Remove(runtime::GameObject& object);
};

}  // namespace Armament
