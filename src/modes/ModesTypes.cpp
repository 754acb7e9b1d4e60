/*
 * Adds the battle-mode components and TutorialManager to whichever registry the caller passes in.
 * No names go to add; classes such as OtherPlayerCanvas and TutorialManager declare a static
 * type_name and a describe function of their own.
 */
#include "modes/ModesTypes.h"

#include "modes/Mission.h"
#include "modes/Missioneight.h"
#include "modes/Missionfive.h"
#include "modes/Missionfour.h"
#include "modes/Missionnine.h"
#include "modes/Missionone.h"
#include "modes/Missionseven.h"
#include "modes/Missionsix.h"
#include "modes/Missionten.h"
#include "modes/Missionthree.h"
#include "modes/Missiontwo.h"
#include "modes/OtherPlayerCanvas.h"
#include "modes/TutorialManager.h"
#include "modes/enemyvsmanager.h"
#include "modes/friendvsmanager.h"
#include "modes/onevsone_manager.h"
#include "modes/twovstwo_manager.h"
#include "modes/wave_manager.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_modes_types(runtime::Registry& r) {
    r.add<wave_manager>();

    /* DOGFIGHTS */
    r.add<onevsone_manager>();
    r.add<twovstwo_manager>();
    r.add<enemyvsmanager>();
    r.add<friendvsmanager>();
    r.add<OtherPlayerCanvas>();

    /* SCRIPTED MISSIONS */
    r.add<Mission>();
    // Mission is added ahead of the missions derived from it, the same order as in
    // register_mode_types, because they inherit its fields.
    r.add<Missionone>();
    r.add<Missiontwo>();
    r.add<Missionthree>();
    r.add<Missionfour>();
    r.add<Missionfive>();
    r.add<Missionsix>();
    r.add<Missionseven>();
    r.add<Missioneight>();
    r.add<Missionnine>();
    r.add<Missionten>();

    /* TUTORIAL */
    r.add<TutorialManager>();
}

}  // namespace MAINCONTROLLER
