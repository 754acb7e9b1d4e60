/*
 * Supplies a plan with a single scheduled spawn and a win rule based on kills.
 */
#include "modes/Missionnine.h"

namespace MAINCONTROLLER {

void Missionnine::describe(runtime::TypeBuilder<Missionnine>& t) {
    t.base<Mission>();
}

const MissionPlan& Missionnine::plan() const {
    static const MissionPlan plan = [] {
        using B = MissionPlan::Base;
        MissionPlan p;
        p.schedule = {{B::Player, 200}};
        p.wait_after_schedule = 4.0;
        // Above is strict, so the sixth kill wins, not the fifth.
        p.win = MissionPlan::Win::Above;
        p.win_kills = 5;
        return p;
    }();
    return plan;
}

}  // namespace MAINCONTROLLER
