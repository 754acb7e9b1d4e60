/*
 * Supplies a plan whose win threshold comes from the scene's enemy list, not from a number set
 * here.
 */
#include "modes/Missionone.h"

namespace MAINCONTROLLER {

void Missionone::describe(runtime::TypeBuilder<Missionone>& t) {
    t.base<Mission>();
}

const MissionPlan& Missionone::plan() const {
    static const MissionPlan plan = [] {
        using B = MissionPlan::Base;
        MissionPlan p;
        // The briefing takes 2 + 3 * 6 + 4 = 24 seconds; the jets then follow at 0, 4, 8, 12 and
        // 16 seconds.
        p.title_seconds = 2.0;
        p.last_line_seconds = 4.0;
        p.schedule = {{B::Point0, 20, 4.0},
                      {B::Point1, 20, 4.0},
                      {B::Point2, 20, 4.0},
                      {B::Point0, 20, 4.0},
                      {B::Point2, 20}};
        p.win = MissionPlan::Win::EnemyEntries;
        return p;
    }();
    return plan;
}

}  // namespace MAINCONTROLLER
