/*
 * Supplies a plan with one scheduled spawn and a high kill target.
 */
#include "modes/Missionseven.h"

namespace MAINCONTROLLER {

void Missionseven::describe(runtime::TypeBuilder<Missionseven>& t) {
    t.base<Mission>();
}

const MissionPlan& Missionseven::plan() const {
    static const MissionPlan plan = [] {
        using B = MissionPlan::Base;
        MissionPlan p;
        p.schedule = {{B::Point0, 20}};
        // The comparison is strict: 14 kills are not enough, the fifteenth wins.
        p.win = MissionPlan::Win::Above;
        p.win_kills = 14;
        return p;
    }();
    return plan;
}

}  // namespace MAINCONTROLLER
