#pragma once

#include <unordered_map>
#include <vector>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"

namespace runtime {
struct Template;
}

namespace Armament {

class ObjectPool;

// Recycles projectile and effect copies: a spawn reuses the first kept copy
// of the same template, or makes a new one and keeps it.
class ObjectPoolManager : public runtime::Component {
  public:
    std::vector<runtime::Ref<runtime::GameObject>> usedObject;

    static constexpr const char* type_name = "Armament::ObjectPoolManager";
    static void describe(runtime::TypeBuilder<ObjectPoolManager>& t);

    // A copy of `prefab` placed and active; `lifetime` > 0 makes it done
    // after that many seconds. Null only if the template cannot be built.
    runtime::GameObject* Instantiate(const runtime::Template& prefab,
                                     const runtime::Vector3& position,
                                     const runtime::Quaternion& rotation, float lifetime = 0.0f);

    // Copies of `prefab` made so far (active or kept).
    std::size_t copies_of(const runtime::Template& prefab) const;

  private:
    std::unordered_map<const runtime::Template*, std::vector<runtime::Ref<ObjectPool>>> byPrefab_;
};

}  // namespace Armament
