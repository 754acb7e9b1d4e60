#pragma once

#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/UIEvent.h"

namespace runtime {

class ToggleGroup;

// An on/off switch (a check box, a tab of a group). Its handlers run once
// for every change, with the new state; `graphic` (the check mark) is shown
// while it is on.
class Toggle : public Selectable {
  public:
    bool isOn = true;
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic;
    UIEvent<bool> onValueChanged;

    static constexpr const char* type_name = "UI::Toggle";
    static void describe(TypeBuilder<Toggle>& t);

    void set_is_on(bool on);
    void set_is_on_without_notify(bool on);

    unsigned pointer_events() const override { return Selectable::pointer_events() | Click; }
    void on_pointer_click(const PointerEvent&) override;

    void onEnable() override;
    void onDisable() override;

  private:
    void set(bool on, bool notify);
};

}  // namespace runtime
