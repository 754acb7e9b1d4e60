#pragma once

#include "modes/Mission.h"

namespace MAINCONTROLLER {

// Mission four: three enemy jets, three more once the kills reach 2; won at the eighth kill, so the
// scene supplies two more.
class Missionfour : public Mission {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::Missionfour";
    static void describe(runtime::TypeBuilder<Missionfour>& t);
    const MissionPlan& plan() const override;
};

}  // namespace MAINCONTROLLER
