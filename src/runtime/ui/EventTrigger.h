#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/ui/PointerHandler.h"
#include "runtime/ui/UIEvent.h"

namespace runtime {

// Binds pointer events of its screen element to handlers in scene data
// (hold-to-fire: press starts, release stops). It takes only the events
// that have handlers, so the others reach the controls above it.
class EventTrigger : public Component, public PointerHandler {
  public:
    UIEvent<> onPointerDown;
    UIEvent<> onPointerUp;
    UIEvent<> onPointerClick;
    UIEvent<> onPointerEnter;
    UIEvent<> onPointerExit;
    UIEvent<> onBeginDrag;
    UIEvent<> onDrag;
    UIEvent<> onEndDrag;

    static constexpr const char* type_name = "UI::EventTrigger";
    static void describe(TypeBuilder<EventTrigger>& t);

    unsigned pointer_events() const override;
    void on_pointer_down(const PointerEvent&) override { onPointerDown.invoke(); }
    void on_pointer_up(const PointerEvent&) override { onPointerUp.invoke(); }
    void on_pointer_click(const PointerEvent&) override { onPointerClick.invoke(); }
    void on_pointer_enter(const PointerEvent&) override { onPointerEnter.invoke(); }
    void on_pointer_exit(const PointerEvent&) override { onPointerExit.invoke(); }
    void on_begin_drag(const PointerEvent&) override { onBeginDrag.invoke(); }
    void on_drag(const PointerEvent&) override { onDrag.invoke(); }
    void on_end_drag(const PointerEvent&) override { onEndDrag.invoke(); }
};

}  // namespace runtime
