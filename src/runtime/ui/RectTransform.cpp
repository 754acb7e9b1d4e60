/*
 * Works out an element's rectangle on request: rect_of() climbs through the parents to the root
 * canvas, or to the screen if there is none, and each RectTransform places itself in its parent's
 * rectangle on the way back. Nothing is cached, so a changed anchor or parent shows at the next
 * call, and each call pays for the whole climb. Rectangles are in canvas units until scale_of()
 * turns them into pixels.
 */
#include "runtime/ui/RectTransform.h"

#include "runtime/Engine.h"
#include "runtime/input/InputState.h"
#include "runtime/ui/Canvas.h"

namespace runtime {

namespace {

Canvas* root_canvas_of(const GameObject& object) {
    Canvas* found = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        // Overwrites earlier finds on the way up, so the outermost of several nested canvases
        // wins.
        if (Canvas* c = o->get_component<Canvas>()) found = c;
    }
    return found;
}

Vector2 scale2(const Vector2& a, const Vector2& b) {
    return Vector2::scale(a, b);
}

}  // namespace

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("sizeDelta", &RectTransform::sizeDelta);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
}

Canvas* RectTransform::canvas() const {
    return root_canvas_of(game_object());
}

float RectTransform::scale_of(const GameObject& object) {
    Canvas* c = root_canvas_of(object);
    return c ? c->scale() : 1.0f;
}

Rect RectTransform::rect_of(const GameObject& object) {
    // A root canvas ends the climb and fills its own size, whatever RectTransform sits on the same
    // object. A nested canvas is laid out like other objects.
    if (Canvas* c = object.get_component<Canvas>(); c && c->is_root()) {
        Vector2 s = c->size();
        return {0.0f, 0.0f, s.x, s.y};
    }
    Rect parent;
    if (object.parent()) {
        parent = rect_of(*object.parent());
    } else {
        const InputState& screen = object.engine().service<InputState>();
        parent = {0.0f, 0.0f, static_cast<float>(screen.screen_width()),
                  static_cast<float>(screen.screen_height())};
    }
    if (const RectTransform* rt = object.get_component<RectTransform>())
        return rt->place_in(parent);
    return parent;
}

// In an 800 x 600 parent at the origin, with the default anchors, pivot and size and an anchored
// position of (10, 0), the reference is (400, 300), the pivot lands on (410, 300) and the low
// corner on (360, 250).
Rect RectTransform::place_in(const Rect& parent) const {
    const Vector2 anchor_min = parent.position() + scale2(parent.size(), anchorMin);
    const Vector2 anchor_max = parent.position() + scale2(parent.size(), anchorMax);
    Vector2 size = anchor_max - anchor_min + sizeDelta;
    const Vector2 reference = anchor_min + scale2(anchor_max - anchor_min, pivot);
    const Vector2 at = reference + anchoredPosition;
    const Vector3& s = transform().local_scale();
    // Applied after the pivot's place is fixed and before the low corner is derived, so scaling
    // leaves the pivot where it is.
    size = {size.x * s.x, size.y * s.y};
    const Vector2 min = at - scale2(size, pivot);
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    return rect_of(game_object());
}

Rect RectTransform::screen_rect() const {
    const Rect r = rect();
    const float s = scale_of(game_object());
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Vector2 RectTransform::screen_position() const {
    const Rect r = rect();
    return (r.position() + scale2(r.size(), pivot)) * scale_of(game_object());
}

void RectTransform::set_screen_position(const Vector2& position) {
    const float s = scale_of(game_object());
    const Vector2 current = screen_position();
    // Shifts by the remaining difference, leaving anchors and size alone: at scale 2, 30 pixels
    // add 15 units. A scale of 0 moves nothing.
    if (s > 0.0f) anchoredPosition += (position - current) / s;
}

}  // namespace runtime
