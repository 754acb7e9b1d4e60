/*
 * Puts an enemy on the radar at start, then takes it off and tells the battle manager when it
 * dies. onStart also finds the component that holds the enemy's number, which OnDead needs in mode
 * 2 to choose the respawn. Without a battle manager only the marker is removed.
 */
#include "weapons/EnemyDead.h"

#include <nlohmann/json.hpp>

#include "battle/GAME_MANAGER.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"

namespace Armament {

void EnemyDead::describe(runtime::TypeBuilder<EnemyDead>& t) {
    t.base<FlightOnDead>();
    t.field("offScreenArrow", &EnemyDead::offScreenArrow);
    t.field("enemyvsmanager", &EnemyDead::enemyvsmanager);
}

void EnemyDead::onStart() {
    if (runtime::GameObject* radar = engine().find("RadarManager"))
        offScreenArrow = radar->get_component<runtime::MarkerService>();
    if (offScreenArrow) offScreenArrow->AddIndicator(transform(), 0);
    if (!enemyvsmanager) {
        // Found by its registered name: the set-up component belongs to the
        // dogfight modes and need not exist on every enemy.
        for (const auto& c : game_object().root().components()) {
            // Matching by type name spares this file the component's header, but renaming that
            // type would break the match without a compile error.
            if (c->alive() && c->type().short_name == "enemyvsmanager") {
                enemyvsmanager = c.get();
                break;
            }
        }
    }
}

int EnemyDead::EnemyNumber() const {
    runtime::Component* setup = enemyvsmanager.get();
    if (!setup) return 0;
    const runtime::FieldInfo* field = setup->type().field("enemynumber");
    if (!field) return 0;
    // The field is read through its registered description as JSON, since only the base Component
    // type is known here. A missing component, a missing field or a value that is not an integer
    // gives 0.
    runtime::json value = field->write(setup);
    return value.is_number_integer() ? value.get<int>() : 0;
}

void EnemyDead::OnDead() {
    if (offScreenArrow) offScreenArrow->RemoveIndicator(transform());
    MAINCONTROLLER::GAME_MANAGER* gm = BattleManager(engine());
    if (!gm) return;
    switch (gm->mode) {
        case 1:
            Report(*gm, "Addkilled");
            gm->respawnenemy();
            break;
        case 2:
            Report(*gm, "Addkilled");
            // Number 0 brings back the first enemy and 1 the second; other numbers respawn
            // nothing. As EnemyNumber falls back to 0, an enemy without the component is treated
            // as the first.
            if (int number = EnemyNumber(); number == 0) {
                gm->respawnenemy();
            } else if (number == 1) {
                gm->respawnenemytwo();
            }
            break;
        case 3:
            Report(*gm, "Addkilled");
            break;
        default:
            runtime::Log::info("enemy wave dead");
            break;
    }
}

}  // namespace Armament
