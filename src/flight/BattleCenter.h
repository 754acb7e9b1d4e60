#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace Stratoform {

// The centre of a battle area: computer pilots stay on a leash around it.
class BattleCenter : public runtime::Component {
  public:
    // When set, the centre's height is a floor for the pilots' steering point.
    bool FixedFloor = false;

    static constexpr const char* type_name = "Stratoform::BattleCenter";
    static void describe(runtime::TypeBuilder<BattleCenter>& t);
};

}  // namespace Stratoform
