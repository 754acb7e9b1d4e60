#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace Armament {

class DamageManager;

// Smoke and fire parts of an aircraft that show while its hit points are
// below their thresholds, and vanish again after healing.
class DamageDecay : public runtime::Component {
  public:
    runtime::Ref<DamageManager> damage;
    std::vector<int> DamageLowerThan{10};
    std::vector<runtime::Ref<runtime::GameObject>> DecayObject;

    static constexpr const char* type_name = "Armament::DamageDecay";
    static void describe(runtime::TypeBuilder<DamageDecay>& t);

    void onStart() override;
    void onUpdate() override;
};

}  // namespace Armament
