/*
 * Supplies the plan of a mission whose kill count never ends the battle, since Win::None makes
 * won() false.
 */
#include "modes/Missioneight.h"

namespace MAINCONTROLLER {

void Missioneight::describe(runtime::TypeBuilder<Missioneight>& t) {
    t.base<Mission>();
}

const MissionPlan& Missioneight::plan() const {
    static const MissionPlan plan = [] {
        using B = MissionPlan::Base;
        MissionPlan p;
        // Spawns fall at 0, 4, 24, 28, 48 and 52 seconds after the briefing; the Player entries
        // use the position at that moment.
        p.schedule = {{B::Player, 200, 4.0}, {B::Player, 200, 20.0}, {B::Point1, 20, 4.0},
                      {B::Point1, 20, 20.0}, {B::Point2, 20, 4.0},   {B::Point2, 20}};
        p.win = MissionPlan::Win::None;
        p.tag_first_only = true;
        return p;
    }();
    return plan;
}

}  // namespace MAINCONTROLLER
