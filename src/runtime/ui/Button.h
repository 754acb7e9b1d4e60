#pragma once

#include "runtime/ui/Selectable.h"
#include "runtime/ui/UIEvent.h"

namespace runtime {

// A push button: its click handlers run when a press is released over it.
class Button : public Selectable {
  public:
    UIEvent<> onClick;

    static constexpr const char* type_name = "UI::Button";
    static void describe(TypeBuilder<Button>& t);

    unsigned pointer_events() const override { return Selectable::pointer_events() | Click; }
    void on_pointer_click(const PointerEvent&) override { press(); }
    // Clicks it from code (as a tap would), if it can be used.
    void press();
};

}  // namespace runtime
