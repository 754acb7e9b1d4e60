/*
 * Adds the battle types to the registry the caller passes in, stateui through add_value and the
 * classes after it through add.
 */
#include "battle/BattleTypes.h"

#include "battle/CockpitKeys.h"
#include "battle/GAME_MANAGER.h"
#include "battle/HudFlash.h"
#include "battle/ROTATE.h"
#include "battle/Rotateneg.h"
#include "battle/stateui.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_battle_types(runtime::Registry& r) {
    r.add_value<stateui>();
    r.add<GAME_MANAGER>();
    r.add<Rotateneg>();
    r.add<ROTATE>();
    r.add<HudFlash>();
    r.add<CockpitKeys>();
}

}  // namespace MAINCONTROLLER
