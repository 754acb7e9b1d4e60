/*
 * On start asks TargetRadar for the marker service and the battle manager and adds this object's
 * transform as an indicator; Ondead passes a kill to the manager.
 */
#include "flight/otherenemyradar.h"

#include "battle/GAME_MANAGER.h"
#include "flight/TargetRadar.h"

namespace Stratoform {

void otherenemyradar::describe(runtime::TypeBuilder<otherenemyradar>& t) {
    t.field("offScreenArrow", &otherenemyradar::offScreenArrow);
    t.field("gamemanager", &otherenemyradar::gamemanager);
    t.operation("Ondead", &otherenemyradar::Ondead);
}

void otherenemyradar::onStart() {
    TargetRadar::find_battle(engine(), offScreenArrow, gamemanager);
    // The service reference may still be empty after the lookup.
    if (offScreenArrow) offScreenArrow->AddIndicator(transform(), 0);
}

void otherenemyradar::Ondead() {
    if (gamemanager) gamemanager->Addkilled();
}

}  // namespace Stratoform
