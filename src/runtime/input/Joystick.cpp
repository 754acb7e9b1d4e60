/*
 * Turns drags on a knob into virtual axis values. onEnable creates and registers the axes and
 * onStart records the resting position. From then on dragging, release and disabling all go
 * through place_knob, which moves the knob and updates the axes together.
 */
#include "runtime/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "runtime/Engine.h"
#include "runtime/input/VirtualInput.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/ui/RectTransform.h"

namespace runtime {

void Joystick::describe(TypeBuilder<Joystick>& t) {
    t.field("MovementRange", &Joystick::MovementRange);
    t.field("axesToUse", &Joystick::axesToUse,
            {AxisOption::Both, AxisOption::OnlyHorizontal, AxisOption::OnlyVertical});
    t.field("horizontalAxisName", &Joystick::horizontalAxisName);
    t.field("verticalAxisName", &Joystick::verticalAxisName);
    t.operation("RefreshInvert", &Joystick::RefreshInvert);
}

void Joystick::RefreshInvert() {
    KeyValueStore* store = engine().store();
    // Only the key's presence counts, not its value; without a store the axis is not inverted.
    invert_ = store && store->has_key("invert");
}

void Joystick::onEnable() {
    // The choice of axes is taken here, so changing axesToUse while enabled has no effect until
    // the next enable.
    use_x_ = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    use_y_ = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    VirtualInput& layer = engine().service<VirtualInput>();
    if (use_x_) {
        horizontal_ = std::make_shared<VirtualAxis>(horizontalAxisName);
        layer.register_axis(horizontal_);
    }
    if (use_y_) {
        vertical_ = std::make_shared<VirtualAxis>(verticalAxisName);
        layer.register_axis(vertical_);
    }
    RefreshInvert();
}

void Joystick::onStart() {
    if (auto* rt = get_component<RectTransform>()) start_ = rt->screen_position();
    has_start_ = true;
}

void Joystick::place_knob(const Vector2& p) {
    if (auto* rt = get_component<RectTransform>()) rt->set_screen_position(p);
    // A range of zero or less divides by 1 instead, which avoids a division by zero.
    const float range = MovementRange > 0 ? static_cast<float>(MovementRange) : 1.0f;
    const Vector2 d = (p - start_) / range;
    if (horizontal_) horizontal_->update(use_x_ ? d.x : 0.0f);
    if (vertical_) vertical_->update(use_y_ ? (invert_ ? -d.y : d.y) : 0.0f);
}

void Joystick::on_drag(const PointerEvent& e) {
    if (!has_start_) return;
    // A negative range becomes 0, because std::clamp needs a lower bound no greater than the upper
    // one.
    const float range = static_cast<float>(std::max(0, MovementRange));
    // Whole pixels, each axis clamped on its own (the knob moves in a square).
    auto offset = [range](float delta) { return std::clamp(std::trunc(delta), -range, range); };
    // With a range of 100, a drag of 37.8 pixels gives 37 and an axis value of 0.37; one of -250
    // stops at -100, giving -1.
    Vector2 d{use_x_ ? offset(e.position.x - start_.x) : 0.0f,
              use_y_ ? offset(e.position.y - start_.y) : 0.0f};
    place_knob(start_ + d);
}

void Joystick::on_pointer_up(const PointerEvent&) {
    if (has_start_) place_knob(start_);
}

void Joystick::onDisable() {
    // This must come before the axes are dropped below, as place_knob can set them to 0 only while
    // they are held.
    if (has_start_) place_knob(start_);
    // Services outlive the scenes, so the layer is still there.
    if (auto* layer = engine().find_service<VirtualInput>()) {
        if (horizontal_) layer->unregister_axis(*horizontal_);
        if (vertical_) layer->unregister_axis(*vertical_);
    }
    horizontal_.reset();
    vertical_.reset();
}

}  // namespace runtime
