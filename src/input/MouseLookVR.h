#pragma once

#include <vector>

#include "runtime/Registry.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector2.h"

namespace runtime {
class Transform;
}

namespace MAINCONTROLLER {

// The walker's look: turns the character about the vertical and its camera
// up and down. It follows fingers dragged on the open screen (not the ones
// pressing on-screen controls; in the window the mouse is such a finger), in
// the units of the mouse axes, and a game controller's right stick.
struct MouseLookVR {
    float XSensitivity = 2.0f;
    float YSensitivity = 2.0f;
    bool clampVerticalRotation = true;
    float MinimumX = -90.0f;  // degrees, looking up
    float MaximumX = 90.0f;   // degrees, looking down
    bool smooth = false;
    float smoothTime = 5.0f;

    static constexpr const char* type_name = "MAINCONTROLLER::MouseLookVR";
    static void describe(runtime::ValueTypeBuilder<MouseLookVR>& t);

    void Init(const runtime::Transform& character, const runtime::Transform& camera);
    void LookRotation(runtime::Transform& character, runtime::Transform& camera);

    // This frame's look input: right and up positive.
    runtime::Vector2 look_input();
    runtime::Quaternion ClampRotationAroundXAxis(runtime::Quaternion q) const;

    runtime::Quaternion m_CharacterTargetRot;
    runtime::Quaternion m_CameraTargetRot;
    std::vector<int> m_LookFingers;
};

}  // namespace MAINCONTROLLER
