/*
 * Keeps a radar marker on this aircraft from start until death, then has the battle manager count
 * the death and bring in a replacement. Both links are looked up by object name in onStart and may
 * stay empty.
 */
#include "weapons/FriendDead.h"

#include "battle/GAME_MANAGER.h"
#include "runtime/Engine.h"

namespace Armament {

void FriendDead::describe(runtime::TypeBuilder<FriendDead>& t) {
    t.base<FlightOnDead>();
    t.field("offScreenArrow", &FriendDead::offScreenArrow);
    t.field("gamemanager", &FriendDead::gamemanager);
}

void FriendDead::onStart() {
    if (runtime::GameObject* holder = engine().find("GameManager"))
        gamemanager = holder->get_component<MAINCONTROLLER::GAME_MANAGER>();
    if (runtime::GameObject* radar = engine().find("RadarManager"))
        offScreenArrow = radar->get_component<runtime::MarkerService>();
    if (offScreenArrow) offScreenArrow->AddIndicator(transform(), 2);
}

void FriendDead::OnDead() {
    // Comes before the manager check, so the marker goes even when no manager can be found.
    if (offScreenArrow) offScreenArrow->RemoveIndicator(transform());
    MAINCONTROLLER::GAME_MANAGER* gm = gamemanager.get();
    if (!gm) gm = BattleManager(engine());
    if (!gm) return;
    Report(*gm, "Adddead");
    gm->respawnfriend();
}

}  // namespace Armament
