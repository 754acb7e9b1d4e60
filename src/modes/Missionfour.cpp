/*
 * Supplies a plan that joins a timed schedule with a kill-triggered second group.
 */
#include "modes/Missionfour.h"

namespace MAINCONTROLLER {

void Missionfour::describe(runtime::TypeBuilder<Missionfour>& t) {
    t.base<Mission>();
}

const MissionPlan& Missionfour::plan() const {
    static const MissionPlan plan = [] {
        using B = MissionPlan::Base;
        MissionPlan p;
        p.schedule = {{B::Point0, 20, 4.0}, {B::Point0, 20, 20.0}, {B::Point1, 20}};
        // The third scheduled jet comes 24 seconds after the first, so two quick kills can bring
        // this group in before it.
        p.reinforcement_at = 2;
        p.reinforcement = {{B::Point1, 20}, {B::Point2, 20}, {B::Point0, 20}};
        p.win = MissionPlan::Win::Reaches;
        p.win_kills = 8;
        return p;
    }();
    return plan;
}

}  // namespace MAINCONTROLLER
