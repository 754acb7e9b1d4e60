#pragma once

#include "modes/Mission.h"

namespace MAINCONTROLLER {

// Mission five: one enemy jet; won only by destroying the scene's bomber or main target.
class Missionfive : public Mission {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::Missionfive";
    static void describe(runtime::TypeBuilder<Missionfive>& t);
    const MissionPlan& plan() const override;
};

}  // namespace MAINCONTROLLER
