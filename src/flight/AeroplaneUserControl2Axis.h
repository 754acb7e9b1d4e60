#pragma once

#include "flight/AeroplaneController.h"

namespace Stratoform {

// Flies the player jet from the virtual input layer: the stick commands a
// bank and pitch attitude, "Fire1" holds the air brakes.
class AeroplaneUserControl2Axis : public runtime::Component {
  public:
    float maxRollAngle = 80.0f;   // degrees
    float maxPitchAngle = 80.0f;  // degrees
    runtime::Ref<AeroplaneController> m_Aeroplane;

    static constexpr const char* type_name = "Stratoform::AeroplaneUserControl2Axis";
    static void describe(runtime::TypeBuilder<AeroplaneUserControl2Axis>& t);
    void onCreate() override;
    void onFixedUpdate() override;

    // The stick commands an attitude (up to max_degrees); the input is that
    // command less the present angle (radians), clamped to [-1, 1].
    static float AttitudeInput(float stick, float max_degrees, float angle);
};

}  // namespace Stratoform
