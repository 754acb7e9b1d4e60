/*
 * Scrolls by shifting the content's anchored position while the view stays put. Drags,
 * scroll_by(), scroll_to() and set_normalized_position() all end in move_content(), which drops
 * the axes that are switched off, keeps the content within its limits and runs the handlers only
 * when something moved. Without content, these calls do nothing.
 */
#include "runtime/ui/ScrollRect.h"

#include <algorithm>

namespace runtime {

void ScrollRect::describe(TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::content);
    t.field("viewport", &ScrollRect::viewport);
    t.field("horizontal", &ScrollRect::horizontal);
    t.field("vertical", &ScrollRect::vertical);
    t.field("onValueChanged", &ScrollRect::onValueChanged);
}

Rect ScrollRect::view_rect() const {
    return viewport ? viewport->rect() : RectTransform::rect_of(game_object());
}

namespace {

// How far the content may move along one axis: its low edge stays within
// [view_max - size, view_min] (a content smaller than the view keeps its
// low edge on the view's).
float clamp_axis(float content_min, float content_size, float view_min, float view_size) {
    // For a view from 0 to 100, content of size 300 may have its low edge from -200 to 0; for size
    // 50 both limits are 0.
    const float lo = std::min(view_min + view_size - content_size, view_min);
    return std::clamp(content_min, lo, view_min) - content_min;
}

}  // namespace

void ScrollRect::move_content(Vector2 delta) {
    if (!content) return;
    if (!horizontal) delta.x = 0.0f;
    if (!vertical) delta.y = 0.0f;
    const Rect c = content->rect();
    const Rect v = view_rect();
    // The part of the step to take back: content at -190 with a lower limit of -200 and a delta of
    // -30 gets a fix of 20, so it moves by -10.
    Vector2 fix{clamp_axis(c.x + delta.x, c.width, v.x, v.width),
                clamp_axis(c.y + delta.y, c.height, v.y, v.height)};
    // Clamping could still shift a switched-off axis that lies outside its limits, so its
    // correction is dropped too.
    if (!horizontal) fix.x = 0.0f;
    if (!vertical) fix.y = 0.0f;
    const Vector2 move = delta + fix;
    if (move == Vector2::zero()) return;
    content->anchoredPosition += move;
    onValueChanged.invoke(normalized_position());
}

void ScrollRect::scroll_by(const Vector2& delta) {
    move_content(delta);
}

Vector2 ScrollRect::normalized_position() const {
    if (!content) return Vector2::zero();
    const Rect c = content->rect();
    const Rect v = view_rect();
    auto axis = [](float cmin, float csize, float vmin, float vsize) {
        // The distance the content can travel: 0 means the low edges meet, 1 the high edges.
        // Content that fits the view reports 0.
        const float room = csize - vsize;
        return room > 0.0f ? std::clamp((vmin - cmin) / room, 0.0f, 1.0f) : 0.0f;
    };
    return {axis(c.x, c.width, v.x, v.width), axis(c.y, c.height, v.y, v.height)};
}

void ScrollRect::set_normalized_position(const Vector2& n) {
    if (!content) return;
    const Rect c = content->rect();
    const Rect v = view_rect();
    // Inverts normalized_position(): with 200 units of room and the view at 0, 0.5 puts the
    // content's low edge at -100.
    const Vector2 target_min{
        v.x - std::clamp(n.x, 0.0f, 1.0f) * std::max(0.0f, c.width - v.width),
        v.y - std::clamp(n.y, 0.0f, 1.0f) * std::max(0.0f, c.height - v.height)};
    move_content(target_min - c.position());
}

void ScrollRect::scroll_to(const RectTransform& child) {
    if (!content) return;
    // Aims to centre the child in the view; near the content's ends the limits stop it short.
    move_content(view_rect().center() - child.rect().center());
}

void ScrollRect::on_drag(const PointerEvent& e) {
    // Pointer movement comes in pixels, but the content moves in canvas units.
    const float s = RectTransform::scale_of(game_object());
    if (s > 0.0f) move_content(e.delta / s);
}

}  // namespace runtime
