/*
 * Gives a graphic its rectangle in screen pixels and a hit test against it, which subclasses may
 * override.
 */
#include "runtime/ui/Graphic.h"

#include "runtime/ui/RectTransform.h"

namespace runtime {

void Graphic::describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rect_transform() const {
    return get_component<RectTransform>();
}

// Scales position and size alike: 10, 20, 30, 40 at scale 2 becomes 20, 40, 60, 80.
Rect Graphic::screen_rect() const {
    const Rect r = RectTransform::rect_of(game_object());
    const float s = RectTransform::scale_of(game_object());
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

bool Graphic::raycast(const Vector2& screen_point) const {
    return screen_rect().contains(screen_point);
}

}  // namespace runtime
