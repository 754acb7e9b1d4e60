#pragma once

#include "modes/Mission.h"

namespace MAINCONTROLLER {

// Mission eight: six enemy jets, two near the player and two at each of spawn points 1 and 2; won
// only by destroying the scene's bomber or main target. Only the first spawn is tagged by the
// mission.
class Missioneight : public Mission {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::Missioneight";
    static void describe(runtime::TypeBuilder<Missioneight>& t);
    const MissionPlan& plan() const override;
};

}  // namespace MAINCONTROLLER
