/*
 * Supplies a plan that mixes spawns near the player with fixed points.
 */
#include "modes/Missionsix.h"

namespace MAINCONTROLLER {

void Missionsix::describe(runtime::TypeBuilder<Missionsix>& t) {
    t.base<Mission>();
}

const MissionPlan& Missionsix::plan() const {
    static const MissionPlan plan = [] {
        using B = MissionPlan::Base;
        MissionPlan p;
        p.schedule = {
            {B::Player, 100, 4.0}, {B::Point1, 20, 5.0}, {B::Point2, 20, 5.0}, {B::Point0, 20}};
        p.reinforcement_at = 2;
        p.reinforcement = {{B::Player, 20}, {B::Player, 20}};
        p.win = MissionPlan::Win::Reaches;
        // The schedule and the reinforcement give 4 + 2 = 6 jets, so two of the eight kills must
        // come from elsewhere in the scene.
        p.win_kills = 8;
        return p;
    }();
    return plan;
}

}  // namespace MAINCONTROLLER
