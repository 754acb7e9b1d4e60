/*
 * Fills one type registry by handing it to the runtime's registration function and then to one
 * function for each game folder, with no state kept here.
 */
#include "app/GameTypes.h"

#include "battle/BattleTypes.h"
#include "connectivity/ConnectivityTypes.h"
#include "demo/DemoTypes.h"
#include "flight/FlightTypes.h"
#include "input/InputTypes.h"
#include "menus/MenusTypes.h"
#include "modes/ModesTypes.h"
#include "profile/ProfileTypes.h"
#include "runtime/Registry.h"
#include "runtime/RuntimeTypes.h"
#include "scenery/SceneryTypes.h"
#include "weapons/WeaponsTypes.h"

namespace game {

// The calls share the one registry passed in, so a new folder's types reach it through this
// function only once its own call is added here.
void register_types(runtime::Registry& r) {
    runtime::register_runtime_types(r);
    MAINCONTROLLER::register_profile_types(r);
    Armament::register_weapons_types(r);
    Stratoform::register_flight_types(r);
    MAINCONTROLLER::register_battle_types(r);
    MAINCONTROLLER::register_modes_types(r);
    MAINCONTROLLER::register_menus_types(r);
    MAINCONTROLLER::register_connectivity_types(r);
    MAINCONTROLLER::register_input_types(r);
    MAINCONTROLLER::register_scenery_types(r);
    Demo::register_demo_types(r);
}

}  // namespace game
