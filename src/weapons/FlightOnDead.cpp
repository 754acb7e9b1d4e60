#include "weapons/FlightOnDead.h"

#include <string>

#include "battle/GAME_MANAGER.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"

namespace Armament {

void FlightOnDead::describe(runtime::TypeBuilder<FlightOnDead>& t) {
    t.operation("OnDead", &FlightOnDead::OnDead);
}

MAINCONTROLLER::GAME_MANAGER* FlightOnDead::BattleManager(runtime::Engine& engine) {
    if (MAINCONTROLLER::GAME_MANAGER* gm = MAINCONTROLLER::GAME_MANAGER::instance.get()) return gm;
    runtime::GameObject* holder = engine.find("GameManager");
    return holder ? holder->get_component<MAINCONTROLLER::GAME_MANAGER>() : nullptr;
}

void FlightOnDead::Report(MAINCONTROLLER::GAME_MANAGER& manager, const char* operation) {
    // Called by name: the counting operations belong to the battle manager's
    // results part, which registers them.
    if (!manager.call(operation))
        runtime::Log::warning(std::string("The battle manager has no ") + operation);
}

}  // namespace Armament
