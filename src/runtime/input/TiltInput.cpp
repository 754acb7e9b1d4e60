/*
 * Turns the acceleration held by InputState into an angle, then into a -1..1 value that onUpdate
 * writes to a VirtualAxis. onEnable creates and registers that axis and onDisable takes it out
 * again, so a changed axisName takes effect only at the next enable.
 */
#include "runtime/input/TiltInput.h"

#include <cmath>

#include "runtime/Engine.h"
#include "runtime/input/InputState.h"
#include "runtime/input/VirtualInput.h"
#include "runtime/math/Mathf.h"

namespace runtime {

void TiltInput::describe(TypeBuilder<TiltInput>& t) {
    t.field("axisName", &TiltInput::axisName);
    t.field("tiltAroundAxis", &TiltInput::tiltAroundAxis,
            {AxisOptions::ForwardAxis, AxisOptions::SidewaysAxis});
    t.field("fullTiltAngle", &TiltInput::fullTiltAngle);
    t.field("centreAngleOffset", &TiltInput::centreAngleOffset);
}

float TiltInput::angle() const {
    const Vector3& a = engine().service<InputState>().acceleration();
    if (a == Vector3::zero()) return 0.0f;
    const float across = tiltAroundAxis == AxisOptions::ForwardAxis ? a.x : a.z;
    // With y = -1 and nothing across, atan2(0, 1) gives 0; 0.5 across with y = -0.866 gives 30
    // degrees before the offset.
    return std::atan2(across, -a.y) * mathf::RAD2DEG + centreAngleOffset;
}

float TiltInput::axis_value() const {
    const float full = mathf::abs(fullTiltAngle);
    if (full == 0.0f) return 0.0f;
    // With fullTiltAngle 25, a tilt of 12.5 is the fraction 0.75 and so gives 0.5.
    return mathf::inverse_lerp(-full, full, angle()) * 2.0f - 1.0f;
}

void TiltInput::onEnable() {
    axis_ = std::make_shared<VirtualAxis>(axisName);
    engine().service<VirtualInput>().register_axis(axis_);
}

void TiltInput::onUpdate() {
    if (axis_) axis_->update(axis_value());
}

void TiltInput::onDisable() {
    if (auto* layer = engine().find_service<VirtualInput>(); layer && axis_)
        layer->unregister_axis(*axis_);
    axis_.reset();
}

}  // namespace runtime
