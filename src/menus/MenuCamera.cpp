#include "menus/MenuCamera.h"

#include <cmath>
#include <utility>

#include "runtime/Log.h"
#include "runtime/input/CrossPlatformInput.h"
#include "runtime/input/Input.h"

namespace MAINCONTROLLER {

using runtime::CrossPlatformInput;
using runtime::Input;
using runtime::Log;

runtime::Ref<MenuCamera> MenuCamera::instance;

void MenuCamera::describe(runtime::TypeBuilder<MenuCamera>& t) {
    t.base<CameraOrbit>();
    t.field("uiOrbitRes", &MenuCamera::uiOrbitRes);
    t.field("views", &MenuCamera::views);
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
    started_ = true;
    if (!pending_screen_.empty()) ShowScreen(std::exchange(pending_screen_, {}));
}

void MenuCamera::onUpdate() {
    orbit = allowTouchOrbit ? Input::touch_count() == 1 : Input::get_button("Fire2");
}

void MenuCamera::read_input() {
    if (!canOrbit || !orbit) return;
    if (allowTouchOrbit) {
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
    ease_and_place();
}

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

void MenuCamera::apply_view(const MenuCameraView& v) {
    // The same heading nearest to where the camera looks now, so a yaw wound
    // up by the player unwinds by less than half a turn.
    velX = v.xVal + 360.0f * std::round((x - v.xVal) / 360.0f);
    velY = v.yVal;
    if (v.distance > 0.0f) newDistance = v.distance;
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
