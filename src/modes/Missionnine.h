#pragma once

#include "modes/Mission.h"

namespace MAINCONTROLLER {

// Mission nine: one enemy jet near the player; won above 5 kills, so the scene supplies the rest.
class Missionnine : public Mission {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::Missionnine";
    static void describe(runtime::TypeBuilder<Missionnine>& t);
    const MissionPlan& plan() const override;
};

}  // namespace MAINCONTROLLER
