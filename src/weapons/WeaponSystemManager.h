#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace Armament {

// Scene component beside the ObjectPoolManager: makes it the process-wide
// pool (WeaponSystem::Pool) for as long as the scene lives.
class WeaponSystemManager : public runtime::Component {
  public:
    static constexpr const char* type_name = "Armament::WeaponSystemManager";
    static void describe(runtime::TypeBuilder<WeaponSystemManager>& t);

    void onCreate() override;
};

}  // namespace Armament
