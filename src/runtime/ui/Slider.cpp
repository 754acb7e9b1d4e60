/*
 * Keeps a number inside a range and mirrors it in the anchors of the fill and the handle. Pointer
 * presses and drags become a fraction of the track, the fraction becomes a value, and set_value is
 * the one path that both stores it and runs the handlers. Loading and silent changes share the
 * clamping and drawing but run no handler.
 */
#include "runtime/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "runtime/math/Mathf.h"

namespace runtime {

void Slider::describe(TypeBuilder<Slider>& t) {
    t.base<Selectable>();
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("value", &Slider::value);
    t.field("direction", &Slider::direction,
            {Direction::LeftToRight, Direction::RightToLeft, Direction::BottomToTop,
             Direction::TopToBottom});
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.operation<float>("SetValue", &Slider::set_value);
}

// The bounds are sorted first, so a range given backwards (minValue 10, maxValue 0) still clamps
// to 0..10.
float Slider::clamped(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = mathf::clamp(v, lo, hi);
    if (wholeNumbers) v = mathf::round(v);
    return v;
}

void Slider::set_value(float v) {
    v = clamped(v);
    // Compared after clamping: with a maximum of 1 and the value already 1, setting 5 runs no
    // handler. The new value is stored before the handlers run, so one that sets the same value
    // again stops here.
    if (v == value) return;
    value = v;
    update_visuals();
    onValueChanged.invoke(value);
}

void Slider::set_value_without_notify(float v) {
    value = clamped(v);
    update_visuals();
}

void Slider::update_visuals() {
    // The fill spans the track up to the value; the handle sits on it.
    const float n = normalized_value();
    const bool horizontal =
        direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed =
        direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // Only the anchors along the slider's axis are written; the other axis keeps its layout. At n
    // = 0.25, RightToLeft fills 0.75 to 1 and puts the handle at 0.75.
    const int axis = horizontal ? 0 : 1;
    auto set = [](Vector2& v, int i, float x) { (i == 0 ? v.x : v.y) = x; };
    if (fillRect) {
        set(fillRect->anchorMin, axis, reversed ? 1.0f - n : 0.0f);
        set(fillRect->anchorMax, axis, reversed ? 1.0f : n);
    }
    if (handleRect) {
        const float at = reversed ? 1.0f - n : n;
        set(handleRect->anchorMin, axis, at);
        set(handleRect->anchorMax, axis, at);
    }
}

float Slider::normalized_value() const {
    // An empty range has no fraction to compute, so it counts as the start of the track.
    if (minValue == maxValue) return 0.0f;
    return mathf::inverse_lerp(minValue, maxValue, value);
}

void Slider::set_normalized_value(float n) {
    set_value(mathf::lerp_unclamped(minValue, maxValue, mathf::clamp01(n)));
}

// Brings the rectangle to the pointer's scale before measuring. With x 100, width 200 and scale 2,
// the track runs from 200 to 600, so a pointer at 300 gives 0.25 from the left. A track without
// size gives 0, and a pointer beyond the ends is clamped by set_normalized_value.
void Slider::follow_pointer(const Vector2& p) {
    if (!is_interactable()) return;
    const Rect r = RectTransform::rect_of(game_object());
    const float s = RectTransform::scale_of(game_object());
    const Rect sr{r.x * s, r.y * s, r.width * s, r.height * s};
    float n = 0.0f;
    switch (direction) {
        case Direction::LeftToRight:
            n = sr.width > 0 ? (p.x - sr.x) / sr.width : 0;
            break;
        case Direction::RightToLeft:
            n = sr.width > 0 ? (sr.x_max() - p.x) / sr.width : 0;
            break;
        case Direction::BottomToTop:
            n = sr.height > 0 ? (p.y - sr.y) / sr.height : 0;
            break;
        case Direction::TopToBottom:
            n = sr.height > 0 ? (sr.y_max() - p.y) / sr.height : 0;
            break;
    }
    set_normalized_value(n);
}

void Slider::on_pointer_down(const PointerEvent& e) {
    // The base handler records the press that state() reports; this override would otherwise lose
    // it.
    Selectable::on_pointer_down(e);
    follow_pointer(e.position);
}

void Slider::on_drag(const PointerEvent& e) {
    follow_pointer(e.position);
}

void Slider::onEnable() {
    // The field can be filled directly, past set_value, so it is brought into range here without
    // notifying.
    value = clamped(value);
    update_visuals();
}

}  // namespace runtime
