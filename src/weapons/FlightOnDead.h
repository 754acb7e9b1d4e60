#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace runtime {
class Engine;
}
namespace MAINCONTROLLER {
class GAME_MANAGER;
}

namespace Armament {

// Base of the death handlers: hears "OnDead" from the aircraft's damage
// holder and tells the battle manager.
class FlightOnDead : public runtime::Component {
  public:
    static constexpr const char* type_name = "Armament::FlightOnDead";
    static void describe(runtime::TypeBuilder<FlightOnDead>& t);

    virtual void OnDead() {}

  protected:
    // The battle manager: its class-wide instance, else the one on "GameManager".
    static MAINCONTROLLER::GAME_MANAGER* BattleManager(runtime::Engine& engine);
    // Runs one of the battle manager's counting operations by name.
    static void Report(MAINCONTROLLER::GAME_MANAGER& manager, const char* operation);
};

}  // namespace Armament
