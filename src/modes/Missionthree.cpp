/*
 * Supplies a plan that joins three timed spawns with a later group of three.
 */
#include "modes/Missionthree.h"

namespace MAINCONTROLLER {

void Missionthree::describe(runtime::TypeBuilder<Missionthree>& t) {
    t.base<Mission>();
}

const MissionPlan& Missionthree::plan() const {
    static const MissionPlan plan = [] {
        using B = MissionPlan::Base;
        MissionPlan p;
        p.schedule = {{B::Point0, 20, 4.0}, {B::Point0, 20, 20.0}, {B::Point1, 20}};
        // Higher than the three scheduled jets, so the group comes only if the scene adds at least
        // one kill of its own.
        p.reinforcement_at = 4;
        p.reinforcement = {{B::Point1, 20}, {B::Point2, 20}, {B::Point0, 20}};
        p.win = MissionPlan::Win::Reaches;
        p.win_kills = 9;
        return p;
    }();
    return plan;
}

}  // namespace MAINCONTROLLER
