#pragma once

#include "modes/Mission.h"

namespace MAINCONTROLLER {

// Mission two: six enemy jets in pairs at the three spawn points; won at the sixth kill. Only the
// first spawn is tagged by the mission.
class Missiontwo : public Mission {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::Missiontwo";
    static void describe(runtime::TypeBuilder<Missiontwo>& t);
    const MissionPlan& plan() const override;
};

}  // namespace MAINCONTROLLER
