#pragma once

#include "runtime/math/Vector2.h"
#include "runtime/ui/PointerEvent.h"

namespace runtime {

// Implemented by components that take pointer events from the interface
// event system (buttons, sliders, on-screen sticks, game components that
// react to a press on their screen element). pointer_events() says which
// events the component takes: the event system hands each event to the first
// component, from the object hit upwards, that takes it.
class PointerHandler {
  public:
    enum Events : unsigned {
        Down = 1u << 0,
        Up = 1u << 1,
        Click = 1u << 2,
        BeginDrag = 1u << 3,
        Drag = 1u << 4,
        EndDrag = 1u << 5,
        Enter = 1u << 6,
        Exit = 1u << 7,
    };

    virtual ~PointerHandler() = default;
    virtual unsigned pointer_events() const = 0;

    virtual void on_pointer_down(const PointerEvent&) {}
    // To the component that took the press, wherever the pointer is now.
    virtual void on_pointer_up(const PointerEvent&) {}
    // Released over the component that took the press.
    virtual void on_pointer_click(const PointerEvent&) {}
    virtual void on_begin_drag(const PointerEvent&) {}
    virtual void on_drag(const PointerEvent&) {}
    virtual void on_end_drag(const PointerEvent&) {}
    virtual void on_pointer_enter(const PointerEvent&) {}
    virtual void on_pointer_exit(const PointerEvent&) {}

    // An open pop-up (a drop-down's list) takes pointer hits above every
    // canvas wherever this says it lies.
    virtual bool popup_contains(const Vector2&) const { return false; }
    // A press outside every open pop-up closes them.
    virtual void dismiss_popup() {}
};

}  // namespace runtime
