#pragma once

#include <memory>
#include <string>

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/input/VirtualAxis.h"
#include "runtime/ui/PointerHandler.h"

namespace runtime {

// An on-screen stick: a knob (this interface element) that follows a drag
// up to MovementRange pixels from where it rests on each axis and publishes
// its displacement as virtual axes, -1..1 (right and up positive). While the
// stored key "invert" exists the vertical axis is negated. The axes are
// registered while the stick is enabled; releasing the knob, or hiding the
// stick, puts it back and the axes to 0.
class Joystick : public Component, public PointerHandler {
  public:
    enum class AxisOption { Both, OnlyHorizontal, OnlyVertical };

    int MovementRange = 100;
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    static constexpr const char* type_name = "Input::Joystick";
    static void describe(TypeBuilder<Joystick>& t);

    // Reads the stored "invert" option again.
    void RefreshInvert();
    bool inverted() const { return invert_; }
    const Vector2& start_position() const { return start_; }
    float horizontal_value() const { return horizontal_ ? horizontal_->value() : 0.0f; }
    float vertical_value() const { return vertical_ ? vertical_->value() : 0.0f; }

    unsigned pointer_events() const override { return Down | Up | BeginDrag | Drag; }
    void on_drag(const PointerEvent& e) override;
    void on_pointer_up(const PointerEvent& e) override;

    void onEnable() override;
    void onStart() override;
    void onDisable() override;

  private:
    void place_knob(const Vector2& screen_position);

    std::shared_ptr<VirtualAxis> horizontal_;
    std::shared_ptr<VirtualAxis> vertical_;
    bool use_x_ = false;
    bool use_y_ = false;
    bool invert_ = false;
    bool has_start_ = false;
    Vector2 start_;
};

}  // namespace runtime
