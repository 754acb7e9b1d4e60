/*
 * Orbits a camera around a target with eased yaw, pitch and distance. Input moves only the goals
 * velX, velY and newDistance; ease_and_place then draws x, y and distance after them and sets the
 * pose. onUpdate finds a target when none is set, and onLateUpdate does the moving, so the camera
 * follows where the target ended up after the frame's updates.
 */
#include "flight/CameraOrbit.h"

#include "runtime/Engine.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/input/CrossPlatformInput.h"
#include "runtime/input/Input.h"
#include "runtime/math/Mathf.h"
#include "runtime/math/Quaternion.h"

namespace MAINCONTROLLER {

using runtime::CrossPlatformInput;
using runtime::Quaternion;
using runtime::Vector3;
namespace mathf = runtime::mathf;

void CameraOrbit::describe(runtime::TypeBuilder<CameraOrbit>& t) {
    t.field("target", &CameraOrbit::target);
    t.field("zoomMultiplier", &CameraOrbit::zoomMultiplier);
    t.field("xSpeed", &CameraOrbit::xSpeed);
    t.field("ySpeed", &CameraOrbit::ySpeed);
    t.field("yMinLimit", &CameraOrbit::yMinLimit);
    t.field("yMaxLimit", &CameraOrbit::yMaxLimit);
    t.field("distanceMin", &CameraOrbit::distanceMin);
    t.field("distanceMax", &CameraOrbit::distanceMax);
    t.field("distance", &CameraOrbit::distance);
    t.field("newDistance", &CameraOrbit::newDistance);
    t.field("x", &CameraOrbit::x);
    t.field("y", &CameraOrbit::y);
    t.field("velX", &CameraOrbit::velX);
    t.field("velY", &CameraOrbit::velY);
    t.field("orbit", &CameraOrbit::orbit);
    t.field("allowTouchOrbit", &CameraOrbit::allowTouchOrbit);
    t.field("canOrbit", &CameraOrbit::canOrbit);
    t.operation<bool>("MouseOverRectTransform", &CameraOrbit::MouseOverRectTransform);
}

void CameraOrbit::onEnable() {
    // Each time it takes over, the camera starts facing back at the target.
    velX = -180.0f;
    // Only the pitch goal is set here, so the pitch eases to 4 degrees from its old value while
    // the yaw jumps.
    velY = 4.0f;
    x = -180.0f;
}

void CameraOrbit::onStart() {
    allowTouchOrbit = true;
    canOrbit = true;
    take_axes();
}

void CameraOrbit::take_axes() {
    m_HorizontalVirtualAxis = CrossPlatformInput::virtual_axis_reference("HorizontalCam");
    m_VerticalVirtualAxis = CrossPlatformInput::virtual_axis_reference("VerticalCam");
}

// Sets the goals, not the angles themselves, so the camera glides there; the pitch goal is clamped
// when it is next eased.
void CameraOrbit::SetValues(float xVal, float yVal) {
    velX = xVal;
    velY = yVal;
}

void CameraOrbit::MouseOverRectTransform(bool isOver) {
    canOrbit = isOver;
}

// Takes off or adds at most one turn before clamping: 370 becomes 10, while 350 is left as it is
// and then cut to the maximum.
float CameraOrbit::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return mathf::clamp(angle, min, max);
}

void CameraOrbit::onUpdate() {
    if (!target) {
        if (runtime::GameObject* player = engine().find_with_tag("Player"))
            target.reset(&player->transform());
    }
    orbit =
        allowTouchOrbit ? runtime::Input::touch_count() == 1 : runtime::Input::get_button("Fire2");
}

void CameraOrbit::onLateUpdate() {
    if (!target) return;
    take_axes();
    // A full deflection at the default speed shifts the goal by 2.4 degrees per frame, against the
    // sign of the axis. The axis can be null, in which case the goal stays.
    if (m_HorizontalVirtualAxis) velX += m_HorizontalVirtualAxis->value() * xSpeed * -0.02f;
    if (m_VerticalVirtualAxis) velY += m_VerticalVirtualAxis->value() * ySpeed * -0.02f;
    ease_and_place();
}

void CameraOrbit::ease_and_place() {
    const float dt = runtime::Time::delta_time();
    // The frame time is the blend fraction, so at 60 frames a second each frame closes a sixtieth
    // of the gap, roughly 63 percent within a second.
    y = mathf::lerp(y, velY, dt);
    x = mathf::lerp(x, velX, dt);
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    // The goal is clamped too; otherwise holding the knob at a limit would build up an excess to
    // unwind before the pitch moved back.
    velY = ClampAngle(velY, yMinLimit, yMaxLimit);
    const Quaternion rotation = Quaternion::euler(y, x, 0.0f);

    newDistance = mathf::clamp(newDistance, distanceMin, distanceMax);
    // Scrolling comes after the clamp, so the goal can pass a limit for one frame until the next
    // call pulls it back.
    newDistance -= CrossPlatformInput::get_axis("Mouse ScrollWheel") * zoomMultiplier;
    distance = mathf::lerp(distance, newDistance, dt);

    // Backing off along the rotated z axis with that same rotation keeps the target in the centre
    // of the view.
    transform().set_position_and_rotation(
        rotation * Vector3(0.0f, 0.0f, -distance) + target->position(), rotation);
}

}  // namespace MAINCONTROLLER
