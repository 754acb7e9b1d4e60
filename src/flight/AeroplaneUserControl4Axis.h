#pragma once

#include "flight/AeroplaneController.h"

namespace Stratoform {

// Four-axis flying: "Mouse X" / "Mouse Y" command bank and pitch,
// "Horizontal" yaws, "Vertical" is the throttle, "Fire1" the air brakes.
class AeroplaneUserControl4Axis : public runtime::Component {
  public:
    float maxRollAngle = 80.0f;
    float maxPitchAngle = 80.0f;
    runtime::Ref<AeroplaneController> m_Aeroplane;
    float m_Throttle = 0.0f;
    bool m_AirBrakes = false;
    float m_Yaw = 0.0f;

    static constexpr const char* type_name = "Stratoform::AeroplaneUserControl4Axis";
    static void describe(runtime::TypeBuilder<AeroplaneUserControl4Axis>& t);
    void onCreate() override;
    void onFixedUpdate() override;
};

}  // namespace Stratoform
