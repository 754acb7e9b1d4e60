/*
 * Feeds mouse, yaw, throttle and brake input to the aeroplane controller on each physics step.
 * Roll and pitch go through the two-axis adapter's AttitudeInput, so a zero mouse axis commands
 * level flight. Yaw and throttle are passed on raw, since Move clamps them.
 */
#include "flight/AeroplaneUserControl4Axis.h"

#include "flight/AeroplaneUserControl2Axis.h"
#include "runtime/input/CrossPlatformInput.h"

namespace Stratoform {

using runtime::CrossPlatformInput;

void AeroplaneUserControl4Axis::describe(runtime::TypeBuilder<AeroplaneUserControl4Axis>& t) {
    t.field("maxRollAngle", &AeroplaneUserControl4Axis::maxRollAngle);
    t.field("maxPitchAngle", &AeroplaneUserControl4Axis::maxPitchAngle);
}

void AeroplaneUserControl4Axis::onCreate() {
    m_Aeroplane = get_component<AeroplaneController>();
}

void AeroplaneUserControl4Axis::onFixedUpdate() {
    if (!m_Aeroplane) return;
    float roll = CrossPlatformInput::get_axis("Mouse X");
    float pitch = CrossPlatformInput::get_axis("Mouse Y");
    m_AirBrakes = CrossPlatformInput::get_button("Fire1");
    m_Yaw = CrossPlatformInput::get_axis("Horizontal");
    // This is a rate, not a position: zero holds the present throttle. Braking leaves it alone,
    // unlike in the two-axis adapter.
    m_Throttle = CrossPlatformInput::get_axis("Vertical");
    roll = AeroplaneUserControl2Axis::AttitudeInput(roll, maxRollAngle, m_Aeroplane->RollAngle);
    pitch = AeroplaneUserControl2Axis::AttitudeInput(pitch, maxPitchAngle, m_Aeroplane->PitchAngle);
    m_Aeroplane->Move(roll, pitch, m_Yaw, m_Throttle, m_AirBrakes);
}

}  // namespace Stratoform
