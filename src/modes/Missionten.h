#pragma once

#include "modes/Mission.h"

namespace MAINCONTROLLER {

// Mission ten: three enemy jets within 500 of the player, two more there once the kills reach 2;
// won at the fifth kill.
class Missionten : public Mission {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::Missionten";
    static void describe(runtime::TypeBuilder<Missionten>& t);
    const MissionPlan& plan() const override;
};

}  // namespace MAINCONTROLLER
