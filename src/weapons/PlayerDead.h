#pragma once

#include "runtime/Ref.h"
#include "weapons/FlightOnDead.h"

namespace MAINCONTROLLER {
class GAME_MANAGER;
}

namespace Armament {

// Death handler of the player's jet: one reported death per life, then the
// battle goes on (dogfight respawn) or ends, by mode. Enemy fire starts the
// cockpit's hit flash.
class PlayerDead : public FlightOnDead {
  public:
    runtime::Ref<MAINCONTROLLER::GAME_MANAGER> gamemanagerscript;
    int mode = 0;
    int respawned = 0;

    static constexpr const char* type_name = "Armament::PlayerDead";
    static void describe(runtime::TypeBuilder<PlayerDead>& t);

    void onStart() override;
    void onCollisionEnter(const runtime::Collision& collision) override;
    void OnDead() override;
};

}  // namespace Armament
