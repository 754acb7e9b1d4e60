#pragma once

#include <string>

#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// Where the hangar camera stands for one screen of the menu: the yaw and
// pitch targets it eases to (as `SetValues` takes them), its distance to
// the aircraft (0 keeps the current one) and where the aircraft sits on the
// screen: `shiftX`, `shiftY` metres right of and above the middle of the
// view, clear of the screen's panels. `screen` is the name of the screen
// manager's state: "Main", "PlaneSelect", "Customize", ...
struct MenuCameraView {
    std::string screen;
    float xVal = 0.0f;
    float yVal = 0.0f;
    float distance = 0.0f;
    float shiftX = 0.0f;
    float shiftY = 0.0f;

    static constexpr const char* type_name = "MAINCONTROLLER::MenuCameraView";
    static void describe(runtime::ValueTypeBuilder<MenuCameraView>& t) {
        t.field("screen", &MenuCameraView::screen);
        t.field("xVal", &MenuCameraView::xVal);
        t.field("yVal", &MenuCameraView::yVal);
        t.field("distance", &MenuCameraView::distance);
        t.field("shiftX", &MenuCameraView::shiftX);
        t.field("shiftY", &MenuCameraView::shiftY);
    }
};

}  // namespace MAINCONTROLLER
