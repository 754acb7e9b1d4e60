#pragma once

#include "runtime/Ref.h"
#include "runtime/services/MarkerService.h"
#include "weapons/FlightOnDead.h"

namespace Armament {

// Death handler of enemy aircraft and targets: an enemy marker while alive,
// and the kill report by battle mode.
class EnemyDead : public FlightOnDead {
  public:
    runtime::Ref<runtime::MarkerService> offScreenArrow;
    // The aircraft's dogfight set-up component (type "enemyvsmanager").
    runtime::Ref<runtime::Component> enemyvsmanager;

    static constexpr const char* type_name = "Armament::EnemyDead";
    static void describe(runtime::TypeBuilder<EnemyDead>& t);

    void onStart() override;
    void OnDead() override;

    // The set-up component's `enemynumber`, 0 without one.
    int EnemyNumber() const;
};

}  // namespace Armament
