#pragma once

#include "modes/Mission.h"

namespace MAINCONTROLLER {

// Mission seven: one enemy jet; won above 14 kills, so the scene supplies the rest.
class Missionseven : public Mission {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::Missionseven";
    static void describe(runtime::TypeBuilder<Missionseven>& t);
    const MissionPlan& plan() const override;
};

}  // namespace MAINCONTROLLER
