#pragma once

#include "modes/Mission.h"

namespace MAINCONTROLLER {

// Mission three: three enemy jets, three more once the kills reach 4; won at the ninth kill, so the
// scene supplies three more.
class Missionthree : public Mission {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::Missionthree";
    static void describe(runtime::TypeBuilder<Missionthree>& t);
    const MissionPlan& plan() const override;
};

}  // namespace MAINCONTROLLER
