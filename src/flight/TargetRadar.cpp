/*
 * Links an object to the battle: a marker at start, a reported loss on contact. find_battle is
 * static and writes through its reference parameters, so other code can use it without a
 * TargetRadar.
 */
#include "flight/TargetRadar.h"

#include "battle/GAME_MANAGER.h"
#include "runtime/Engine.h"

namespace Stratoform {

void TargetRadar::describe(runtime::TypeBuilder<TargetRadar>& t) {
    t.field("offScreenArrow", &TargetRadar::offScreenArrow);
    t.field("gamemanager", &TargetRadar::gamemanager);
}

void TargetRadar::find_battle(runtime::Engine& engine,
                              runtime::Ref<runtime::MarkerService>& markers,
                              runtime::Ref<MAINCONTROLLER::GAME_MANAGER>& manager) {
    if (runtime::GameObject* gm = engine.find("GameManager")) {
        // Assigned only when the component is found, so a reference already set survives a scene
        // without one.
        if (auto* c = gm->get_component<MAINCONTROLLER::GAME_MANAGER>()) manager = c;
    }
    if (runtime::GameObject* radar = engine.find("RadarManager")) {
        if (auto* c = radar->get_component<runtime::MarkerService>()) markers = c;
    }
}

void TargetRadar::onStart() {
    find_battle(engine(), offScreenArrow, gamemanager);
    if (!offScreenArrow) return;
    // An object with neither tag gets no marker.
    if (compare_tag("friend")) {
        offScreenArrow->AddIndicator(transform(), 2);
    } else if (compare_tag("Enemy")) {
        offScreenArrow->AddIndicator(transform(), 0);
    }
}

void TargetRadar::onCollisionEnter(const runtime::Collision&) {
    // The other object is not looked at, so each new contact adds one loss.
    if (gamemanager) gamemanager->Adddead();
}

}  // namespace Stratoform
