#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/PointerHandler.h"

namespace runtime {

// Base of the controls (buttons, sliders, toggles, drop-downs, input
// fields): whether it can be used, and its look state for the renderer. A
// control that cannot be used still covers what lies under it.
class Selectable : public Component, public PointerHandler {
  public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Ref<Graphic> targetGraphic;

    static constexpr const char* type_name = "UI::Selectable";
    static void describe(TypeBuilder<Selectable>& t);

    bool is_interactable() const { return interactable && is_active_and_enabled(); }
    State state() const;

    unsigned pointer_events() const override { return Down | Up | Enter | Exit; }
    void on_pointer_down(const PointerEvent&) override { pressed_ = true; }
    void on_pointer_up(const PointerEvent&) override { pressed_ = false; }
    void on_pointer_enter(const PointerEvent&) override { hovered_ = true; }
    void on_pointer_exit(const PointerEvent&) override { hovered_ = false; }
    // The event system moved its focus elsewhere.
    virtual void on_deselect() {}

    void onDisable() override;

  protected:
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace runtime
