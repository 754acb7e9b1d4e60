#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flight/CameraOrbit.h"
#include "menus/MenuCameraView.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/input/Touch.h"
#include "runtime/math/Vector3.h"

namespace MAINCONTROLLER {

// The hangar camera: turns and zooms around the shown aircraft by one finger
// (or the mouse with the right button held when touch orbit is off) and eases
// to the view of each menu screen. It shares the orbit camera's fields and
// its easing and placing; the knob axes of that family stay unused here.
class MenuCamera : public CameraOrbit {
  public:
    // The live hangar camera: the most recently created one.
    static runtime::Ref<MenuCamera> instance;

    // Touch orbit permitted by the menu (UI_Manager.FixeMaskRotate): true
    // while the player's finger is on the free part of the hangar screen.
    bool uiOrbitRes = false;
    // The last touch that turned the camera.
    runtime::Touch touch;
    // The view of each menu screen (ShowScreen).
    std::vector<MenuCameraView> views;
    // Where the aircraft sits on the screen now, and where it is easing to
    // (metres right of and above the middle of the view).
    float shiftX = 0.0f, shiftY = 0.0f;
    float newShiftX = 0.0f, newShiftY = 0.0f;
    // On a screen taller than wide the camera stands this much farther off,
    // so the aircraft still fits between the screen's sides.
    float portraitDistanceScale = 1.0f;
    // With `keepInRoom`, the camera comes closer to the aircraft, along its
    // line of sight, rather than leave the box from roomMin to roomMax (the
    // hall's walls and roof).
    bool keepInRoom = false;
    runtime::Vector3 roomMin, roomMax;

    static constexpr const char* type_name = "MAINCONTROLLER::MenuCamera";
    static void describe(runtime::TypeBuilder<MenuCamera>& t);

    // Eases to the view of `screen`, turning the short way round from where
    // the camera is; an unknown screen is logged and the camera stays. Asked
    // before the camera first runs, the view follows the start angles.
    void ShowScreen(const std::string& screen);

    /* FOR THE SCREEN MANAGER (each logs when no hangar camera is live) */
    // The live camera's ShowScreen.
    static void show_screen(std::string_view screen);
    // UI_Manager.FixeMaskRotate(bl): the live camera's uiOrbitRes = bl.
    static void fixe_mask_rotate(bool bl);

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;

  private:
    void read_input();
    void apply_view(const MenuCameraView& v);
    float wanted_distance_scale() const;
    // How much of `offset` from the pivot stays inside the room (1: all).
    float room_fraction(const runtime::Vector3& pivot, const runtime::Vector3& offset) const;

    // A screen shown before the first run, applied after the start angles.
    std::string pending_screen_;
    bool started_ = false;
    float distance_scale_ = 1.0f;
};

}  // namespace MAINCONTROLLER
