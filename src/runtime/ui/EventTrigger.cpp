/*
 * Publishes the handler lists of a trigger to scene data and derives from them which pointer
 * events the component asks for.
 */
#include "runtime/ui/EventTrigger.h"

namespace runtime {

void EventTrigger::describe(TypeBuilder<EventTrigger>& t) {
    t.field("onPointerDown", &EventTrigger::onPointerDown);
    t.field("onPointerUp", &EventTrigger::onPointerUp);
    t.field("onPointerClick", &EventTrigger::onPointerClick);
    t.field("onPointerEnter", &EventTrigger::onPointerEnter);
    t.field("onPointerExit", &EventTrigger::onPointerExit);
    t.field("onBeginDrag", &EventTrigger::onBeginDrag);
    t.field("onDrag", &EventTrigger::onDrag);
    t.field("onEndDrag", &EventTrigger::onEndDrag);
}

// The mask is built anew from the handler lists on each call, so it follows handlers added or
// removed later.
unsigned EventTrigger::pointer_events() const {
    unsigned e = 0;
    if (!onPointerDown.empty()) e |= Down;
    if (!onPointerUp.empty()) e |= Up;
    if (!onPointerClick.empty()) e |= Click;
    if (!onPointerEnter.empty()) e |= Enter;
    if (!onPointerExit.empty()) e |= Exit;
    if (!onBeginDrag.empty()) e |= BeginDrag;
    // With onDrag alone bound, the result is Drag and BeginDrag.
    if (!onDrag.empty()) e |= Drag | BeginDrag;
    if (!onEndDrag.empty()) e |= EndDrag | BeginDrag;
    return e;
}

}  // namespace runtime
