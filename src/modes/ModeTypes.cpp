/*
 * Enters the battle-mode components in the registry that Registry::global() returns, each under a
 * namespace-qualified string written out by hand. One call covers the wave manager, the dogfight
 * managers with their jet set-up and name-tag components, and the scripted missions with their
 * base class. register_modes_types does similar work on a registry handed to it, passes no strings
 * and also adds TutorialManager, which is absent here.
 */
#include "modes/ModeTypes.h"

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
#include "modes/enemyvsmanager.h"
#include "modes/friendvsmanager.h"
#include "modes/onevsone_manager.h"
#include "modes/twovstwo_manager.h"
#include "modes/wave_manager.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_mode_types() {
    auto& r = runtime::Registry::global();
    r.add<wave_manager>("MAINCONTROLLER::wave_manager");

    /* DOGFIGHTS */
    r.add<onevsone_manager>("MAINCONTROLLER::onevsone_manager");
    r.add<twovstwo_manager>("MAINCONTROLLER::twovstwo_manager");
    // This string and the next two repeat the type_name constants of enemyvsmanager,
    // friendvsmanager and OtherPlayerCanvas, so renaming one of them means changing both places.
    r.add<enemyvsmanager>("MAINCONTROLLER::enemyvsmanager");
    r.add<friendvsmanager>("MAINCONTROLLER::friendvsmanager");
    r.add<OtherPlayerCanvas>("MAINCONTROLLER::OtherPlayerCanvas");

    /* SCRIPTED MISSIONS (the shared base first: the ten inherit its fields) */
    r.add<Mission>("MAINCONTROLLER::Mission");
    r.add<Missionone>("MAINCONTROLLER::Missionone");
    r.add<Missiontwo>("MAINCONTROLLER::Missiontwo");
    r.add<Missionthree>("MAINCONTROLLER::Missionthree");
    r.add<Missionfour>("MAINCONTROLLER::Missionfour");
    r.add<Missionfive>("MAINCONTROLLER::Missionfive");
    r.add<Missionsix>("MAINCONTROLLER::Missionsix");
    r.add<Missionseven>("MAINCONTROLLER::Missionseven");
    r.add<Missioneight>("MAINCONTROLLER::Missioneight");
    r.add<Missionnine>("MAINCONTROLLER::Missionnine");
    r.add<Missionten>("MAINCONTROLLER::Missionten");
}

}  // namespace MAINCONTROLLER
