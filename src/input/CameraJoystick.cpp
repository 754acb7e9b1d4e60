/*
 * Turns finger drags into a clamped knob offset and publishes that offset, divided by the range,
 * on virtual axes. onEnable creates and registers the axes, and onStart records the rest position.
 * Drags and releases then go through place_knob, which moves the element and updates the axes
 * together. onDisable undoes onEnable after a last reset to rest.
 */
#include "input/CameraJoystick.h"

#include <algorithm>
#include <cmath>

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/input/VirtualInput.h"
#include "runtime/ui/PointerEvent.h"
#include "runtime/ui/RectTransform.h"

namespace MAINCONTROLLER {

using runtime::Vector2;
using runtime::Vector3;

void CameraJoystick::describe(runtime::TypeBuilder<CameraJoystick>& t) {
    t.field("MovementRange", &CameraJoystick::MovementRange);
    t.field("axesToUse", &CameraJoystick::axesToUse,
            {AxisOption::Both, AxisOption::OnlyHorizontal, AxisOption::OnlyVertical});
    t.field("horizontalAxisName", &CameraJoystick::horizontalAxisName);
    t.field("verticalAxisName", &CameraJoystick::verticalAxisName);
}

void CameraJoystick::onEnable() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    auto& layer = engine().service<runtime::VirtualInput>();
    if (m_UseX) {
        // A fresh axis for each enable, as onDisable drops the old one.
        m_HorizontalVirtualAxis = std::make_shared<runtime::VirtualAxis>(horizontalAxisName);
        layer.register_axis(m_HorizontalVirtualAxis);
    }
    if (m_UseY) {
        m_VerticalVirtualAxis = std::make_shared<runtime::VirtualAxis>(verticalAxisName);
        layer.register_axis(m_VerticalVirtualAxis);
    }
}

void CameraJoystick::onStart() {
    if (auto* rt = get_component<runtime::RectTransform>()) {
        const Vector2 p = rt->screen_position();
        m_StartPos = Vector3(p.x, p.y, 0.0f);
    }
    started_ = true;
}

void CameraJoystick::UpdateVirtualAxes(const Vector3& value) {
    // With a range of 0 the knob cannot move; 1 only avoids the division by zero.
    const float range = MovementRange != 0 ? static_cast<float>(MovementRange) : 1.0f;
    // Rest minus current, so x is negated below and y is not: 50 pixels right and 50 up with a
    // range of 100 give 0.5 and -0.5.
    const Vector3 delta = (m_StartPos - value) / range;
    if (m_UseX && m_HorizontalVirtualAxis) m_HorizontalVirtualAxis->update(-delta.x);
    if (m_UseY && m_VerticalVirtualAxis) m_VerticalVirtualAxis->update(delta.y);
}

void CameraJoystick::place_knob(const Vector3& position) {
    if (auto* rt = get_component<runtime::RectTransform>())
        rt->set_screen_position(Vector2(position.x, position.y));
    UpdateVirtualAxes(position);
}

void CameraJoystick::on_drag(const runtime::PointerEvent& e) {
    // Before onStart the rest position is not yet known, so there is nothing to measure a drag
    // from.
    if (!started_) return;
    // std::clamp needs a low bound no greater than the high one, so a negative range counts as 0.
    const float range = static_cast<float>(std::max(0, MovementRange));
    // Whole pixels, each axis clamped on its own: the knob moves in a square.
    auto offset = [range](float delta) { return std::clamp(std::trunc(delta), -range, range); };
    // With a range of 100, a drag of 130.7 pixels gives 100 and one of -42.9 gives -42.
    const Vector3 moved(m_UseX ? offset(e.position.x - m_StartPos.x) : 0.0f,
                        m_UseY ? offset(e.position.y - m_StartPos.y) : 0.0f, 0.0f);
    place_knob(m_StartPos + moved);
}

void CameraJoystick::on_pointer_up(const runtime::PointerEvent&) {
    runtime::Log::info("Is getting released");
    if (started_) place_knob(m_StartPos);
}

void CameraJoystick::onDisable() {
    // Hidden while held (the view switched away), it must not come back
    // displaced with its axes stuck.
    if (started_) place_knob(m_StartPos);
    // The knob is reset before this, while the axes still exist to take the 0.
    if (auto* layer = engine().find_service<runtime::VirtualInput>()) {
        if (m_HorizontalVirtualAxis) layer->unregister_axis(*m_HorizontalVirtualAxis);
        if (m_VerticalVirtualAxis) layer->unregister_axis(*m_VerticalVirtualAxis);
    }
    m_HorizontalVirtualAxis.reset();
    m_VerticalVirtualAxis.reset();
}

}  // namespace MAINCONTROLLER
