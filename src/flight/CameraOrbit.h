#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace runtime {
class Transform;
class VirtualAxis;
}  // namespace runtime

namespace MAINCONTROLLER {

// The battle's orbit camera: turns its object around `target` (the jet
// tagged "Player" when none is set) by the camera knob's virtual axes
// "HorizontalCam" and "VerticalCam", easing the yaw, the pitch and the
// distance towards the targets the input moves; the scroll wheel zooms.
// The hangar's camera (menus/MenuCamera) is of the same family: it shares
// the fields and the easing and placing, and reads its own input.
class CameraOrbit : public runtime::Component {
  public:
    runtime::Ref<runtime::Transform> target;
    float zoomMultiplier = 8.0f;
    float xSpeed = 120.0f;
    float ySpeed = 120.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float distanceMin = 0.5f;
    float distanceMax = 15.0f;
    float distance = 5.0f;
    float newDistance = 0.0f;
    float x = 0.0f;  // yaw, degrees
    float y = 0.0f;  // pitch, degrees
    float velX = 0.0f;
    float velY = 0.0f;
    bool orbit = false;
    bool allowTouchOrbit = false;
    bool canOrbit = false;
    // The knob's axes, taken again by name each frame: the knob registers
    // new ones each time it is shown.
    runtime::VirtualAxis* m_HorizontalVirtualAxis = nullptr;
    runtime::VirtualAxis* m_VerticalVirtualAxis = nullptr;

    static constexpr const char* type_name = "MAINCONTROLLER::CameraOrbit";
    static void describe(runtime::TypeBuilder<CameraOrbit>& t);

    void SetValues(float xVal, float yVal);
    void MouseOverRectTransform(bool isOver);
    static float ClampAngle(float angle, float min, float max);

    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;

  protected:
    // Eases the angles and the distance towards their targets over this
    // frame, zooms by the scroll wheel and places the camera around `target`
    // (which must be set).
    void ease_and_place();

  private:
    void take_axes();
};

}  // namespace MAINCONTROLLER
