#pragma once

#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/UIEvent.h"

namespace runtime {

// A value between minValue and maxValue, set by pressing or dragging along
// the slider's rectangle. Its handlers run once for every change of value,
// and not when the value is set to what it already is.
class Slider : public Selectable {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    static constexpr const char* type_name = "UI::Slider";
    static void describe(TypeBuilder<Slider>& t);

    void set_value(float v);
    void set_value_without_notify(float v);
    float normalized_value() const;
    void set_normalized_value(float n);

    unsigned pointer_events() const override {
        return Selectable::pointer_events() | BeginDrag | Drag;
    }
    void on_pointer_down(const PointerEvent& e) override;
    void on_drag(const PointerEvent& e) override;

    void onEnable() override;

  private:
    void update_visuals();
    float clamped(float v) const;
    void follow_pointer(const Vector2& screen_point);
};

}  // namespace runtime
