/*
 * Supplies a plan that places its spawns around the player alone, using no spawn points.
 */
#include "modes/Missionten.h"

namespace MAINCONTROLLER {

void Missionten::describe(runtime::TypeBuilder<Missionten>& t) {
    t.base<Mission>();
}

const MissionPlan& Missionten::plan() const {
    static const MissionPlan plan = [] {
        using B = MissionPlan::Base;
        MissionPlan p;
        p.schedule = {{B::Player, 500, 4.0}, {B::Player, 500, 5.0}, {B::Player, 500}};
        p.reinforcement_at = 2;
        p.reinforcement = {{B::Player, 500}, {B::Player, 500}};
        p.win = MissionPlan::Win::Reaches;
        // Equals the 3 scheduled plus 2 reinforcing jets; changing either list without this number
        // alters how the mission can be won.
        p.win_kills = 5;
        return p;
    }();
    return plan;
}

}  // namespace MAINCONTROLLER
