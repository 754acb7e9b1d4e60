#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/services/MarkerService.h"

namespace MAINCONTROLLER {
class GAME_MANAGER;
}

namespace Stratoform {

// An enemy marker for objects that are not aircraft.
class otherenemyradar : public runtime::Component {
  public:
    runtime::Ref<runtime::MarkerService> offScreenArrow;
    runtime::Ref<MAINCONTROLLER::GAME_MANAGER> gamemanager;

    static constexpr const char* type_name = "Stratoform::otherenemyradar";
    static void describe(runtime::TypeBuilder<otherenemyradar>& t);

    void onStart() override;
    // Counts a kill. The death message is "OnDead", so it does not come here;
    // the damage holder of such a target already counts its kill.
    void Ondead();
};

}  // namespace Stratoform
