#pragma once

#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/math/Vector3.h"

namespace Armament {

class ObjectPool;

// What launchers and projectile movers share: who fired, at what, and which
// tags count as targets or are spared.
class WeaponBase : public runtime::Component {
  public:
    runtime::Ref<runtime::GameObject> Owner;
    runtime::Ref<runtime::GameObject> Target;
    runtime::Ref<ObjectPool> objectPool;
    std::vector<std::string> TargetTag{"Enemy"};
    std::vector<std::string> IgnoreTag;
    bool RigidbodyProjectile = false;
    runtime::Vector3 TorqueSpeedAxis;
    runtime::Ref<runtime::GameObject> TorqueObject;

    static constexpr const char* type_name = "Armament::WeaponBase";
    static void describe(runtime::TypeBuilder<WeaponBase>& t);
};

}  // namespace Armament
