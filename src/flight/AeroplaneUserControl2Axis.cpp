/*
 * Reads two stick axes and a brake button on each physics step and hands them to the aeroplane
 * controller. Roll and pitch come from AttitudeInput, and yaw is always zero. The angles and
 * throttle it compares against are those left by the previous Move.
 */
#include "flight/AeroplaneUserControl2Axis.h"

#include "runtime/input/CrossPlatformInput.h"
#include "runtime/math/Mathf.h"

namespace Stratoform {

using runtime::CrossPlatformInput;
namespace mathf = runtime::mathf;

void AeroplaneUserControl2Axis::describe(runtime::TypeBuilder<AeroplaneUserControl2Axis>& t) {
    t.field("maxRollAngle", &AeroplaneUserControl2Axis::maxRollAngle);
    t.field("maxPitchAngle", &AeroplaneUserControl2Axis::maxPitchAngle);
}

void AeroplaneUserControl2Axis::onCreate() {
    m_Aeroplane = get_component<AeroplaneController>();
}

float AeroplaneUserControl2Axis::AttitudeInput(float stick, float max_degrees, float angle) {
    // Half stick with an 80 degree limit commands 0.70 rad; at a present angle of 0.20 the input
    // is 0.50. It shrinks as the attitude is reached.
    return mathf::clamp(stick * max_degrees * mathf::DEG2RAD - angle, -1.0f, 1.0f);
}

void AeroplaneUserControl2Axis::onFixedUpdate() {
    if (!m_Aeroplane) return;
    float roll = CrossPlatformInput::get_axis("Horizontal");
    float pitch = CrossPlatformInput::get_axis("Vertical");
    bool air_brakes = CrossPlatformInput::get_button("Fire1");
    float throttle = air_brakes ? -1.0f : 1.0f;
    roll = AttitudeInput(roll, maxRollAngle, m_Aeroplane->RollAngle);
    pitch = AttitudeInput(pitch, maxPitchAngle, m_Aeroplane->PitchAngle);
    // Maps the button to a wanted throttle of 0 or 1 and sends the difference: at a throttle of
    // 0.4 that is 0.6 released and -0.4 braking.
    throttle = mathf::clamp(throttle * 0.5f + 0.5f - m_Aeroplane->Throttle, -1.0f, 1.0f);
    m_Aeroplane->Move(roll, pitch, 0.0f, throttle, air_brakes);
}

}  // namespace Stratoform
