/*
 * Turns player input and screen changes into eased movement of the hangar camera. onUpdate decides
 * whether the player is orbiting; onLateUpdate then adds the input to the angle targets velX and
 * velY, lets the inherited ease_and_place move the camera, and adjusts that position for screen
 * shape, sideways shift and room walls. ShowScreen writes only targets, so a new view is eased
 * into rather than jumped to. A screen requested before onStart is held by name until the start
 * angles are set.
 */
#include "menus/MenuCamera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "menus/OrientationLayout.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"
#include "runtime/input/CrossPlatformInput.h"
#include "runtime/input/Input.h"
#include "runtime/math/Mathf.h"

namespace MAINCONTROLLER {

using runtime::CrossPlatformInput;
using runtime::Input;
using runtime::Log;

runtime::Ref<MenuCamera> MenuCamera::instance;

void MenuCamera::describe(runtime::TypeBuilder<MenuCamera>& t) {
    t.base<CameraOrbit>();
    t.field("uiOrbitRes", &MenuCamera::uiOrbitRes);
    t.field("views", &MenuCamera::views);
    t.field("shiftX", &MenuCamera::shiftX);
    t.field("shiftY", &MenuCamera::shiftY);
    t.field("newShiftX", &MenuCamera::newShiftX);
    t.field("newShiftY", &MenuCamera::newShiftY);
    t.field("portraitDistanceScale", &MenuCamera::portraitDistanceScale);
    t.field("keepInRoom", &MenuCamera::keepInRoom);
    t.field("roomMin", &MenuCamera::roomMin);
    t.field("roomMax", &MenuCamera::roomMax);
    t.operation<const std::string&>("ShowScreen", &MenuCamera::ShowScreen);
}

void MenuCamera::onCreate() {
    instance = this;
}

void MenuCamera::onEnable() {
    // The hangar camera keeps its angles when shown again; the battle
    // camera's turn to face back does not apply.
}

void MenuCamera::onStart() {
    canOrbit = true;
    uiOrbitRes = false;
    velX = -4.0f;
    velY = 18.0f;
    allowTouchOrbit = true;
    newDistance = distance;
    // Starts at the wanted value, so a portrait screen does not open with a slow zoom out.
    distance_scale_ = wanted_distance_scale();
    // Must be set before the pending screen is shown: otherwise ShowScreen would put the name back
    // into pending_screen_ and the view would not be applied.
    started_ = true;
    if (!pending_screen_.empty()) ShowScreen(std::exchange(pending_screen_, {}));
}

void MenuCamera::onUpdate() {
    // Exactly one finger orbits; a second finger on the screen stops the turn.
    orbit = allowTouchOrbit ? Input::touch_count() == 1 : Input::get_button("Fire2");
}

// Adds this frame's drag to the angle targets, not to the angles themselves. With xSpeed 50, a
// horizontal drag of 10 adds 10 * 50 * 0.02 = 10 degrees of yaw. uiOrbitRes gates only the touch
// branch; the mouse branch does not look at it.
void MenuCamera::read_input() {
    if (!canOrbit || !orbit) return;
    if (allowTouchOrbit) {
        // orbit was decided in onUpdate, so the count is checked again before touch 0 is read.
        if (Input::touch_count() == 0) return;
        const runtime::Touch first = Input::get_touch(0);
        if (first.phase != runtime::TouchPhase::Moved || !uiOrbitRes) return;
        touch = first;
        velX += first.delta_position.x * xSpeed * 0.02f;
        velY -= first.delta_position.y * ySpeed * 0.02f;
    } else {
        velX += CrossPlatformInput::get_axis("Mouse X") * xSpeed * 0.02f;
        velY -= CrossPlatformInput::get_axis("Mouse Y") * ySpeed * 0.02f;
    }
}

void MenuCamera::onLateUpdate() {
    if (!target) return;
    read_input();
    // Has to run first: the scaling and shifting below start from the position it leaves.
    ease_and_place();
    // The orbit slides sideways in the view so the aircraft sits beside the
    // screen's panels rather than under them.
    const float dt = runtime::Time::delta_time();
    // Each frame closes a fraction dt of the remaining gap: at dt 0.02, a gap of 1 m shrinks by 2
    // cm.
    shiftX = runtime::mathf::lerp(shiftX, newShiftX, dt);
    shiftY = runtime::mathf::lerp(shiftY, newShiftY, dt);
    distance_scale_ = runtime::mathf::lerp(distance_scale_, wanted_distance_scale(), dt);
    runtime::Transform& me = transform();
    const runtime::Vector3 pivot = target->position();
    // The shift is subtracted in the camera's own axes: moving the camera 2 m to its left makes
    // the aircraft appear 2 m to the right of the view's middle.
    const runtime::Vector3 offset = (me.position() - pivot) * distance_scale_ -
                                    me.rotation() * runtime::Vector3(shiftX, shiftY, 0.0f);
    me.set_position(pivot + offset * room_fraction(pivot, offset));
}

float MenuCamera::room_fraction(const runtime::Vector3& pivot,
                                const runtime::Vector3& offset) const {
    if (!keepInRoom) return 1.0f;
    float k = 1.0f;
    auto limit = [&k](float from, float by, float low, float high) {
        if (by > 1e-4f && from + by > high) k = std::min(k, std::max(0.0f, (high - from) / by));
        if (by < -1e-4f && from + by < low) k = std::min(k, std::max(0.0f, (low - from) / by));
    };
    limit(pivot.x, offset.x, roomMin.x, roomMax.x);
    limit(pivot.y, offset.y, roomMin.y, roomMax.y);
    limit(pivot.z, offset.z, roomMin.z, roomMax.z);
    return k;
}

float MenuCamera::wanted_distance_scale() const {
    return OrientationLayout::is_portrait() ? portraitDistanceScale : 1.0f;
}

// The first view with a matching name wins. Names are checked even before the start, so an unknown
// screen is logged at once and does not replace a valid pending one; among valid requests the last
// is kept.
void MenuCamera::ShowScreen(const std::string& screen) {
    for (const MenuCameraView& v : views) {
        if (v.screen != screen) continue;
        if (started_) {
            apply_view(v);
        } else {
            pending_screen_ = screen;
        }
        return;
    }
    Log::warning("The hangar camera has no view for the screen \"" + screen + "\"");
}

// Example for the yaw: with x at 370 and xVal 20, round(350 / 360) is 1, so velX becomes 380 and
// the camera turns 10 degrees instead of 350 back.
void MenuCamera::apply_view(const MenuCameraView& v) {
    // The same heading nearest to where the camera looks now, so a yaw wound
    // up by the player unwinds by less than half a turn.
    velX = v.xVal + 360.0f * std::round((x - v.xVal) / 360.0f);
    velY = v.yVal;
    if (v.distance > 0.0f) newDistance = v.distance;
    newShiftX = v.shiftX;
    newShiftY = v.shiftY;
}

void MenuCamera::show_screen(std::string_view screen) {
    if (!instance) {
        Log::warning("No hangar camera to show the screen \"" + std::string(screen) + "\"");
        return;
    }
    instance->ShowScreen(std::string(screen));
}

void MenuCamera::fixe_mask_rotate(bool bl) {
    if (!instance) {
        Log::warning("No hangar camera for the touch orbit switch");
        return;
    }
    instance->uiOrbitRes = bl;
}

}  // namespace MAINCONTROLLER
