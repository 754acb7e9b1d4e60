/*
 * Reports bullet hits on the player to the battle manager and, on death, picks what follows from
 * the battle mode. onStart finds the manager and copies its mode, so a later change of mode there
 * is not noticed here. The respawned flag lets one death through until it is set back to 0.
 */
#include "weapons/PlayerDead.h"

#include <string>

#include "battle/GAME_MANAGER.h"
#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/physics/Collision.h"
#include "weapons/DamageBase.h"

namespace Armament {

void PlayerDead::describe(runtime::TypeBuilder<PlayerDead>& t) {
    t.base<FlightOnDead>();
    t.field("gamemanagerscript", &PlayerDead::gamemanagerscript);
    t.field("mode", &PlayerDead::mode);
    t.field("respawned", &PlayerDead::respawned);
}

void PlayerDead::onStart() {
    if (runtime::GameObject* holder = engine().find("GameManager"))
        gamemanagerscript = holder->get_component<MAINCONTROLLER::GAME_MANAGER>();
    if (gamemanagerscript) mode = gamemanagerscript->mode;
    runtime::Log::info("Mode is " + std::to_string(mode));
    respawned = 0;
}

void PlayerDead::onCollisionEnter(const runtime::Collision& collision) {
    runtime::GameObject* other = DamageBase::ObjectHit(collision);
    if (other && other->compare_tag("Bullet") && gamemanagerscript)
        Report(*gamemanagerscript, "damageeffect");
}

void PlayerDead::OnDead() {
    runtime::Log::info("Dead Player");
    if (respawned) return;
    MAINCONTROLLER::GAME_MANAGER* gm = gamemanagerscript.get();
    // Leaves respawned at 0, so a death without a manager is not marked as handled.
    if (!gm) return;
    gm->playaudio(4);
    Report(*gm, "Adddead");
    // Set before the switch, so a further OnDead during the calls below is ignored.
    respawned = 1;
    switch (mode) {
        case 0:
            gm->gameover();
            break;
        case 1:
        case 2:
            // A count already past 3 (collisions also add to it) neither
            // respawns the jet nor ends the battle.
            if (gm->enemykill < 3) {
                gm->respawnplayer();
            } else if (gm->enemykill == 3) {
                gm->gameover();
            }
            break;
        case 3:
            // Written before gameover(), so the stored result is already in place when the battle
            // ends.
            if (engine().store()) MAINCONTROLLER::Stored::set(MAINCONTROLLER::keys::win, 0);
            gm->gameover();
            break;
        default:
            break;
    }
}

}  // namespace Armament
