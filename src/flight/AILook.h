#pragma once

#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace Armament {
class WeaponController;
}

namespace Stratoform {

// A turret's brain: turns toward the nearest object of its target tags and
// fires while aligned; it picks its target afresh every 3 seconds.
class AILook : public runtime::Component {
  public:
    std::vector<std::string> TargetTag{"Enemy"};
    int indexWeapon = 0;
    runtime::Ref<runtime::GameObject> target;
    runtime::Ref<Armament::WeaponController> weapon;
    float timeAIattack = 0.0f;
    float delay = 0.0f;
    float RandomDelay = 10.0f;

    static constexpr const char* type_name = "Stratoform::AILook";
    static void describe(runtime::TypeBuilder<AILook>& t);

    void onStart() override;
    void onUpdate() override;

  private:
    void pickTarget(float now);

    std::vector<runtime::GameObject*> candidates_;  // reused by each tag lookup
};

}  // namespace Stratoform
