/*
 * Supplies a plan of three pairs, with the second jet of a pair 4 seconds after the first and 20
 * seconds between pairs.
 */
#include "modes/Missiontwo.h"

namespace MAINCONTROLLER {

void Missiontwo::describe(runtime::TypeBuilder<Missiontwo>& t) {
    t.base<Mission>();
}

const MissionPlan& Missiontwo::plan() const {
    static const MissionPlan plan = [] {
        using B = MissionPlan::Base;
        MissionPlan p;
        p.schedule = {{B::Point0, 20, 4.0},  {B::Point0, 20, 20.0}, {B::Point1, 20, 4.0},
                      {B::Point1, 20, 20.0}, {B::Point2, 20, 4.0},  {B::Point2, 20}};
        p.win = MissionPlan::Win::Reaches;
        // Matches the six schedule entries; keep the two in step.
        p.win_kills = 6;
        p.tag_first_only = true;
        return p;
    }();
    return plan;
}

}  // namespace MAINCONTROLLER
