#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/services/MarkerService.h"

namespace MAINCONTROLLER {
class GAME_MANAGER;
}

namespace Stratoform {

// Gives its object a target marker by tag ("friend" kind 2, "Enemy" kind 0)
// and counts one loss of the player's side on every contact.
class TargetRadar : public runtime::Component {
  public:
    runtime::Ref<runtime::MarkerService> offScreenArrow;
    runtime::Ref<MAINCONTROLLER::GAME_MANAGER> gamemanager;

    static constexpr const char* type_name = "Stratoform::TargetRadar";
    static void describe(runtime::TypeBuilder<TargetRadar>& t);

    void onStart() override;
    void onCollisionEnter(const runtime::Collision& collision) override;

    // The battle manager of "GameManager" and the marker service of
    // "RadarManager", where the scene has them.
    static void find_battle(runtime::Engine& engine, runtime::Ref<runtime::MarkerService>& markers,
                            runtime::Ref<MAINCONTROLLER::GAME_MANAGER>& manager);
};

}  // namespace Stratoform
