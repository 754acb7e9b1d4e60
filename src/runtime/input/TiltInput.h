#pragma once

#include <memory>
#include <string>

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/input/VirtualAxis.h"

namespace runtime {

// Steering by tilting the device: the angle of the device about its forward
// (or sideways) axis, plus centreAngleOffset, mapped from
// -fullTiltAngle..fullTiltAngle degrees to -1..1 on a virtual axis, each frame.
// A device that reports no acceleration reads as level.
class TiltInput : public Component {
  public:
    enum class AxisOptions { ForwardAxis, SidewaysAxis };

    std::string axisName = "Horizontal";
    AxisOptions tiltAroundAxis = AxisOptions::ForwardAxis;
    float fullTiltAngle = 25.0f;
    float centreAngleOffset = 0.0f;

    static constexpr const char* type_name = "Input::TiltInput";
    static void describe(TypeBuilder<TiltInput>& t);

    // The tilt in degrees with the offset, and the axis value it gives.
    float angle() const;
    float axis_value() const;

    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

  private:
    std::shared_ptr<VirtualAxis> axis_;
};

}  // namespace runtime
