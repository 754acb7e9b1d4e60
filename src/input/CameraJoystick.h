#pragma once

#include <memory>
#include <string>

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/input/VirtualAxis.h"
#include "runtime/math/Vector3.h"
#include "runtime/ui/PointerHandler.h"

namespace MAINCONTROLLER {

// The camera's on-screen knob: dragged, it moves up to MovementRange pixels
// from where it rests on each axis and publishes the displacement as two
// virtual axes ("HorizontalCam" right positive, "VerticalCam" down
// positive), which the orbit camera reads. Released, or hidden, it goes back
// to rest and both axes to 0. The axes are registered while it is enabled.
class CameraJoystick : public runtime::Component, public runtime::PointerHandler {
  public:
    enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

    int MovementRange = 100;
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "HorizontalCam";
    std::string verticalAxisName = "VerticalCam";

    runtime::Vector3 m_StartPos;
    bool m_UseX = false;
    bool m_UseY = false;
    std::shared_ptr<runtime::VirtualAxis> m_HorizontalVirtualAxis;
    std::shared_ptr<runtime::VirtualAxis> m_VerticalVirtualAxis;

    static constexpr const char* type_name = "MAINCONTROLLER::CameraJoystick";
    static void describe(runtime::TypeBuilder<CameraJoystick>& t);

    // A press does nothing here (the camera switch on the same element may
    // take it); the drag and the release move the knob.
    unsigned pointer_events() const override { return Up | BeginDrag | Drag; }
    void on_drag(const runtime::PointerEvent& e) override;
    void on_pointer_up(const runtime::PointerEvent& e) override;

    void onEnable() override;
    void onStart() override;
    void onDisable() override;

  private:
    void UpdateVirtualAxes(const runtime::Vector3& value);
    void place_knob(const runtime::Vector3& position);
    bool started_ = false;
};

}  // namespace MAINCONTROLLER
