/*
 * Supplies a plan of one immediate spawn, leaving the win rule at its default of None, so kills
 * alone do not end the battle.
 */
#include "modes/Missionfive.h"

namespace MAINCONTROLLER {

void Missionfive::describe(runtime::TypeBuilder<Missionfive>& t) {
    t.base<Mission>();
}

const MissionPlan& Missionfive::plan() const {
    static const MissionPlan plan = [] {
        using B = MissionPlan::Base;
        MissionPlan p;
        p.schedule = {{B::Point0, 20}};
        return p;
    }();
    return plan;
}

}  // namespace MAINCONTROLLER
