#pragma once

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace Armament {

class DamageManager;

// A target's damage effect that appears once its hit points fall below a
// threshold and stays.
class DamageDecayEnemy : public runtime::Component {
  public:
    runtime::Ref<DamageManager> EnemyManager;
    int LowerThan = 0;
    runtime::Ref<runtime::GameObject> Effect;

    static constexpr const char* type_name = "Armament::DamageDecayEnemy";
    static void describe(runtime::TypeBuilder<DamageDecayEnemy>& t);

    void onStart() override;
    void onUpdate() override;
};

}  // namespace Armament
