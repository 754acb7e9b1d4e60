/*
 * Tracks touches inside one screen rectangle, as a press, a drag vector or a slide position. Both
 * polling methods refresh slideVal, which otherwise keeps its last value.
 */
#include "flight/TouchScreenVal.h"

#include "runtime/input/Input.h"
#include "runtime/input/Screen.h"

namespace Stratoform {

using runtime::Input;
using runtime::TouchPhase;
using runtime::Vector2;

TouchScreenVal::TouchScreenVal(const runtime::Rect& area)
    : AreaTouch(area), slideVal(area.x, area.y) {}

bool TouchScreenVal::Contains(const Vector2& p) const {
    // Edges are inclusive, so a touch on a border shared by two areas belongs to both.
    return p.x >= AreaTouch.x_min() && p.x <= AreaTouch.x_max() && p.y >= AreaTouch.y_min() &&
           p.y <= AreaTouch.y_max();
}

void TouchScreenVal::UpdateSlide(const Vector2& p) {
    // Relative to the far edges as the control has always measured it.
    float x_max = AreaTouch.x_max(), y_max = AreaTouch.y_max();
    // An area from 0 to 640 maps x 320 to 0.5. One from 640 to 1280 divides by 1280, so its far
    // edge gives 0.5. The checks avoid dividing by zero.
    slideVal = Vector2(x_max != 0.0f ? (p.x - AreaTouch.x_min()) / x_max : 0.0f,
                       y_max != 0.0f ? (p.y - AreaTouch.y_min()) / y_max : 0.0f);
}

bool TouchScreenVal::OnTouchPress() {
    bool pressed = false;
    for (const auto& touch : Input::touches()) {
        if (!Contains(touch.position)) continue;
        UpdateSlide(touch.position);
        // A moving finger updates the slide but is not a press.
        if (touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Stationary)
            pressed = true;
    }
    return pressed;
}

Vector2 TouchScreenVal::OnDragDirection(bool fixdrag) {
    Vector2 result;
    for (const auto& touch : Input::touches()) {
        if (!Contains(touch.position)) continue;
        UpdateSlide(touch.position);
        Vector2 p(touch.position.x,
                  static_cast<float>(runtime::Screen::height()) - touch.position.y);
        if (touch.phase == TouchPhase::Began) {
            // Both points start at the finger, so a new touch adds no drag.
            controllerPositionNext = p;
            controllerPositionTemp = p;
            continue;
        }
        controllerPositionNext = p;
        result = controllerPositionNext - controllerPositionTemp;
        // The origin closes half the gap on each call, so a finger that jumps 8 pixels and rests
        // gives 8, then 4, then 2. Without fixdrag the drag is measured from where the touch
        // began.
        if (fixdrag)
            controllerPositionTemp =
                Vector2::lerp(controllerPositionTemp, controllerPositionNext, 0.5f);
    }
    return result;
}

}  // namespace Stratoform
