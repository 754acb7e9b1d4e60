#pragma once

#include "runtime/Ref.h"
#include "runtime/services/MarkerService.h"
#include "weapons/FlightOnDead.h"

namespace MAINCONTROLLER {
class GAME_MANAGER;
}

namespace Armament {

// Death handler of the player's wingman in the two-versus-two dogfight.
class FriendDead : public FlightOnDead {
  public:
    runtime::Ref<runtime::MarkerService> offScreenArrow;
    runtime::Ref<MAINCONTROLLER::GAME_MANAGER> gamemanager;

    static constexpr const char* type_name = "Armament::FriendDead";
    static void describe(runtime::TypeBuilder<FriendDead>& t);

    void onStart() override;
    void OnDead() override;
};

}  // namespace Armament
