#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/ui/PointerHandler.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/UIEvent.h"

namespace runtime {

// A scroll view: `content` moves inside `viewport` (its own rectangle when
// unset) by dragging, along the allowed axes, and never further than its
// edges allow. Normalised positions run 0..1 from the left and the bottom.
class ScrollRect : public Component, public PointerHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    UIEvent<Vector2> onValueChanged;

    static constexpr const char* type_name = "UI::ScrollRect";
    static void describe(TypeBuilder<ScrollRect>& t);

    Vector2 normalized_position() const;
    void set_normalized_position(const Vector2& n);
    // Moves the content so `child` is as near the middle of the view as the
    // content's edges allow.
    void scroll_to(const RectTransform& child);
    // Moves the content by `delta` canvas units, within its edges.
    void scroll_by(const Vector2& delta);

    unsigned pointer_events() const override { return BeginDrag | Drag | EndDrag; }
    void on_drag(const PointerEvent& e) override;

  private:
    Rect view_rect() const;
    void move_content(Vector2 delta);
};

}  // namespace runtime
