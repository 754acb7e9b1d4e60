/*
 * Turns touch, tilt or desktop input into steering, throttle and weapon calls on the FlightSystem
 * of the same object. onStart cuts the screen into touch areas, which onUpdate then polls while
 * Active is set. The desktop mapping is a separate operation that onUpdate does not call. Both
 * mappings and the on-screen buttons go through the same small weapon and view helpers, which do
 * nothing when their target is missing.
 */
#include "flight/PlayerController.h"

#include "flight/FlightSystem.h"
#include "flight/FlightView.h"
#include "flight/MouseLock.h"
#include "runtime/Engine.h"
#include "runtime/input/CrossPlatformInput.h"
#include "runtime/input/Input.h"
#include "runtime/input/Screen.h"
#include "runtime/math/Rect.h"
#include "runtime/ui/Gui.h"
#include "weapons/WeaponController.h"

namespace Stratoform {

using runtime::CrossPlatformInput;
using runtime::Vector2;

void PlayerController::describe(runtime::TypeBuilder<PlayerController>& t) {
    t.field("flight", &PlayerController::flight);
    t.field("View", &PlayerController::View);
    t.field("Active", &PlayerController::Active);
    t.field("SimpleControl", &PlayerController::SimpleControl);
    t.field("Acceleration", &PlayerController::Acceleration);
    t.field("AccelerationSensitivity", &PlayerController::AccelerationSensitivity);
    t.field("skin", &PlayerController::skin);
    t.field("ShowHowto", &PlayerController::ShowHowto);
    t.operation("DesktopController", &PlayerController::DesktopController);
}

void PlayerController::onStart() {
    flight = get_component<FlightSystem>();
    View = engine().find_object_of_type<FlightView>();
    // On a 1280 by 720 screen w is 640: steering covers x 0 to 640 and y 0 to 620, fire the whole
    // right half, and the top strip y 620 to 720. The throttle strip is the lowest 50 pixels of
    // the steering area, so a touch there both steers and sets the throttle.
    float H = static_cast<float>(runtime::Screen::height());
    float w = static_cast<float>(runtime::Screen::width() / 2);
    controllerTouch = TouchScreenVal(runtime::Rect(0.0f, 0.0f, w, H - 100.0f));
    fireTouch = TouchScreenVal(runtime::Rect(w, 0.0f, w, H));
    switchTouch = TouchScreenVal(runtime::Rect(0.0f, H - 100.0f, w, 100.0f));
    sliceTouch = TouchScreenVal(runtime::Rect(0.0f, 0.0f, w, 50.0f));
}

void PlayerController::onUpdate() {
    if (flight && Active) MobileController();
}

void PlayerController::MobileController() {
    flight->SimpleControl = SimpleControl;
    float turn = 0.0f;
    if (Acceleration) {
        runtime::Vector3 a = runtime::Input::acceleration();
        // The 0.3 offset makes a device held at a.y = -0.3 read as level. With sensitivity 5, a
        // tilt of (0.2, -0.1) gives (1.0, 0.5).
        Vector2 v = Vector2(a.x, (a.y + 0.3f) * 0.5f) * AccelerationSensitivity;
        flight->FixedX = false;
        flight->FixedY = false;
        flight->FixedZ = true;
        flight->AxisControl(v);
        turn = v.x;
    } else {
        flight->FixedX = true;
        flight->FixedY = false;
        flight->FixedZ = true;
        // The drag is in pixels, so the clamp turns one longer than a pixel into a pure direction:
        // (3, 4) becomes (0.6, 0.8).
        Vector2 d = Vector2::clamp_magnitude(controllerTouch.OnDragDirection(true), 1.0f);
        // OnDragDirection measures y downwards, and the minus sign turns it back up. At
        // sensitivity 5, (0.6, 0.8) gives the axes (2.1, -2.8) and a turn of 0.9.
        flight->AxisControl(Vector2(d.x, -d.y) * AccelerationSensitivity * 0.7f);
        turn = d.x * AccelerationSensitivity * 0.3f;
    }
    flight->TurnControl(turn);
    // Called only to refresh slideVal; the drag itself is dropped. slideVal keeps its last value
    // when the finger lifts, so the throttle input stays where it was left.
    sliceTouch.OnDragDirection(true);
    flight->SpeedUp(sliceTouch.slideVal.x);
    if (fireTouch.OnTouchPress()) LaunchWeapon();
    // Polled like the other areas; no action is bound to the top strip.
    (void)switchTouch.OnTouchPress();
}

void PlayerController::LaunchWeapon() {
    if (flight && flight->WeaponControl) flight->WeaponControl->LaunchWeapon();
}

void PlayerController::SwitchWeapon() {
    if (flight && flight->WeaponControl) flight->WeaponControl->SwitchWeapon();
}

void PlayerController::SwitchView() {
    if (View) View->SwitchCameras();
}

void PlayerController::DesktopController() {
    if (!flight) return;
    MouseLock::SetMouseLocked(true);
    flight->AxisControl(
        Vector2(CrossPlatformInput::get_axis("Mouse X"), CrossPlatformInput::get_axis("Mouse Y")));
    if (SimpleControl) flight->TurnControl(CrossPlatformInput::get_axis("Mouse X"));
    flight->TurnControl(CrossPlatformInput::get_axis("Horizontal"));
    flight->SpeedUp(CrossPlatformInput::get_axis("Vertical"));
    // Fire1 counts for as long as it is held, while Fire2 and C count only on the press, so
    // holding them does not run through the weapons or cameras.
    if (CrossPlatformInput::get_button("Fire1")) LaunchWeapon();
    if (CrossPlatformInput::get_button_down("Fire2")) SwitchWeapon();
    if (runtime::Input::get_key_down(runtime::KeyCode::C)) SwitchView();
}

void PlayerController::onGUI() {
    if (!ShowHowto) return;
    if (skin) runtime::Gui::set_skin(skin);
    const char* on = "True";
    const char* off = "False";
    // The label is built before the click is handled, so it shows the new state from the next GUI
    // pass.
    if (runtime::Gui::button(runtime::Rect(20, 150, 200, 40),
                             std::string("Gyroscope ") + (Acceleration ? on : off)))
        Acceleration = !Acceleration;
    if (runtime::Gui::button(runtime::Rect(20, 200, 200, 40), "Change View")) SwitchView();
    if (runtime::Gui::button(runtime::Rect(20, 250, 200, 40), "Change Weapons")) SwitchWeapon();
    // The button is drawn even without a FlightSystem, but a click then changes nothing.
    if (runtime::Gui::button(runtime::Rect(20, 300, 200, 40),
                             std::string("Simple Control ") + (SimpleControl ? on : off)) &&
        flight)
        SimpleControl = !SimpleControl;
}

}  // namespace Stratoform
