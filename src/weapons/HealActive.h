#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace Armament {

// A health pickup: whatever flies into its trigger gains HPFill hit points,
// with no upper limit.
class HealActive : public runtime::Component {
  public:
    int HPFill = 100;

    static constexpr const char* type_name = "Armament::HealActive";
    static void describe(runtime::TypeBuilder<HealActive>& t);

    void onTriggerEnter(runtime::Collider& other) override;
};

}  // namespace Armament
