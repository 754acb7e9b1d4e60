#pragma once

#include "modes/Mission.h"

namespace MAINCONTROLLER {

// Mission one: five enemy jets, one after another at the three spawn points; won once the kills
// reach the number of entries of missionenemies.
class Missionone : public Mission {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::Missionone";
    static void describe(runtime::TypeBuilder<Missionone>& t);
    const MissionPlan& plan() const override;
};

}  // namespace MAINCONTROLLER
