/*
 * Turns finger drags and stick axes into two target rotations, yaw for the character and pitch for
 * the camera, then applies them directly or eased. Init must run first to take the targets from
 * the current transforms. LookRotation then reads the input, which also updates the list of
 * tracked fingers, so it belongs once in a frame: a second call would count the same drag twice.
 */
#include "input/MouseLookVR.h"

#include <algorithm>
#include <cmath>

#include "runtime/Engine.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/input/CrossPlatformInput.h"
#include "runtime/input/Input.h"
#include "runtime/math/Mathf.h"
#include "runtime/ui/EventSystem.h"

namespace MAINCONTROLLER {

using runtime::Quaternion;
using runtime::Vector2;
namespace mathf = runtime::mathf;

namespace {
// Screen pixels to the units of the mouse axes.
constexpr float kPixels = 0.1f;
// A stick held over: units per second (180 degrees a second at sensitivity 2).
constexpr float kStickRate = 90.0f;
}  // namespace

void MouseLookVR::describe(runtime::ValueTypeBuilder<MouseLookVR>& t) {
    t.field("XSensitivity", &MouseLookVR::XSensitivity);
    t.field("YSensitivity", &MouseLookVR::YSensitivity);
    t.field("clampVerticalRotation", &MouseLookVR::clampVerticalRotation);
    t.field("MinimumX", &MouseLookVR::MinimumX);
    t.field("MaximumX", &MouseLookVR::MaximumX);
    t.field("smooth", &MouseLookVR::smooth);
    t.field("smoothTime", &MouseLookVR::smoothTime);
}

void MouseLookVR::Init(const runtime::Transform& character, const runtime::Transform& camera) {
    m_CharacterTargetRot = character.local_rotation();
    m_CameraTargetRot = camera.local_rotation();
    m_LookFingers.clear();
}

Vector2 MouseLookVR::look_input() {
    Vector2 look;
    auto* ui = runtime::Engine::current().find_service<runtime::EventSystem>();
    for (const runtime::Touch& t : runtime::Input::touches()) {
        auto it = std::find(m_LookFingers.begin(), m_LookFingers.end(), t.finger_id);
        switch (t.phase) {
            case runtime::TouchPhase::Began:
                // A finger is judged only where it goes down: one that starts on a control stays
                // ignored even after sliding off it. Without an event system every new finger
                // counts.
                if (it == m_LookFingers.end() && !(ui && ui->is_pointer_over_ui(t.position)))
                    m_LookFingers.push_back(t.finger_id);
                break;
            case runtime::TouchPhase::Moved:
            case runtime::TouchPhase::Stationary:
                if (it != m_LookFingers.end()) look += t.delta_position * kPixels;
                break;
            case runtime::TouchPhase::Ended:
            case runtime::TouchPhase::Canceled:
                if (it != m_LookFingers.end()) {
                    // The last movement still counts before the finger is dropped, so the end of a
                    // drag isn't lost.
                    look += t.delta_position * kPixels;
                    m_LookFingers.erase(it);
                }
                break;
        }
    }
    // Drag deltas are already distances for this frame, while a stick gives a rate, so only the
    // stick is multiplied by the frame time.
    const float dt = runtime::Time::delta_time();
    look.x += runtime::Input::get_axis("HorizontalCam") * kStickRate * dt;
    look.y += runtime::Input::get_axis("VerticalCam") * kStickRate * dt;
    return look;
}

Quaternion MouseLookVR::ClampRotationAroundXAxis(Quaternion q) const {
    // Near a half turn w approaches zero and the divisions below would blow up, so such a rotation
    // is returned unclamped.
    if (std::fabs(q.w) < 1e-6f) return q;
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    // For a pure turn about x, x / w is the tangent of half the angle. A pitch of 100 degrees
    // gives atan(1.19) = 50, doubled to 100, clamped to 90, and x becomes tan(45) = 1 before
    // normalizing.
    float angle = 2.0f * mathf::RAD2DEG * std::atan(q.x);
    angle = mathf::clamp(angle, MinimumX, MaximumX);
    q.x = std::tan(0.5f * mathf::DEG2RAD * angle);
    return q.normalized();
}

void MouseLookVR::LookRotation(runtime::Transform& character, runtime::Transform& camera) {
    const Vector2 look = look_input();
    const float yRot = look.x * XSensitivity;
    const float xRot = look.y * YSensitivity;
    m_CharacterTargetRot = m_CharacterTargetRot * Quaternion::euler(0.0f, yRot, 0.0f);
    // A positive turn about x lowers the view: looking up is a negative one.
    m_CameraTargetRot = m_CameraTargetRot * Quaternion::euler(-xRot, 0.0f, 0.0f);
    // Clamping the stored target keeps drag past the limit from piling up, so reversing the drag
    // moves the view at once.
    if (clampVerticalRotation) m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);
    if (smooth) {
        // This is the share of the remaining turn made this frame: 5 at 0.02 s gives a tenth, so a
        // larger smoothTime turns faster.
        const float t = smoothTime * runtime::Time::delta_time();
        character.set_local_rotation(
            Quaternion::slerp(character.local_rotation(), m_CharacterTargetRot, t));
        camera.set_local_rotation(Quaternion::slerp(camera.local_rotation(), m_CameraTargetRot, t));
    } else {
        character.set_local_rotation(m_CharacterTargetRot);
        camera.set_local_rotation(m_CameraTargetRot);
    }
}

}  // namespace MAINCONTROLLER
