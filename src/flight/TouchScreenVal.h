#pragma once

#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"

namespace Stratoform {

// A touch area of the direct player control: presses and drags of the
// fingers inside a screen rectangle (pixels, origin bottom-left).
class TouchScreenVal {
  public:
    runtime::Rect AreaTouch;
    runtime::Vector2 controllerPositionTemp;  // drag origin, y from the top
    runtime::Vector2 controllerPositionNext;  // current drag point, y from the top
    runtime::Vector2 slideVal;                // last touch relative to the area

    TouchScreenVal() = default;
    explicit TouchScreenVal(const runtime::Rect& area);

    // A touch in the area that began or rests there; a moving one does not count.
    bool OnTouchPress();
    // The drag of the last touch in the area since its origin; with fixdrag
    // the origin follows the finger halfway each call.
    runtime::Vector2 OnDragDirection(bool fixdrag);

  private:
    bool Contains(const runtime::Vector2& p) const;
    void UpdateSlide(const runtime::Vector2& p);
};

}  // namespace Stratoform
