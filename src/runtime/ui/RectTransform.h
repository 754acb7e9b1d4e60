#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"

namespace runtime {

class Canvas;

// The rectangle of an interface element, relative to its parent's: the
// anchors are fractions of the parent rectangle, the pivot a fraction of
// this one; the anchored position places the pivot relative to the anchors'
// reference point and the size delta is added to the anchors' span. The
// object's local scale (x, y) scales the rectangle about its pivot.
// Objects without one are laid out as their parent.
class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 anchoredPosition;

    static constexpr const char* type_name = "UI::RectTransform";
    static void describe(TypeBuilder<RectTransform>& t);

    // The root canvas above (or on) this object; null outside any canvas.
    Canvas* canvas() const;
    // In canvas units from the canvas's bottom-left corner.
    Rect rect() const;
    // In screen pixels from the bottom-left corner.
    Rect screen_rect() const;
    // Where the pivot is on the screen, in pixels.
    Vector2 screen_position() const;
    // Moves the element so its pivot lands on `position` (pixels).
    void set_screen_position(const Vector2& position);
    // The element's size in canvas units.
    Vector2 size() const { return rect().size(); }

    // The rectangle of any object in canvas units (its own or its parent's).
    static Rect rect_of(const GameObject& object);
    // Screen pixels per canvas unit for elements of this object.
    static float scale_of(const GameObject& object);

  private:
    Rect place_in(const Rect& parent) const;
};

}  // namespace runtime
