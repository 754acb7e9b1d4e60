#pragma once

#include "modes/Mission.h"

namespace MAINCONTROLLER {

// Mission six: an enemy jet near the player, three at the spawn points, two more near the player
// once the kills reach 2; won at the eighth kill.
class Missionsix : public Mission {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::Missionsix";
    static void describe(runtime::TypeBuilder<Missionsix>& t);
    const MissionPlan& plan() const override;
};

}  // namespace MAINCONTROLLER
