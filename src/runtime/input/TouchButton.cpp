/*
 * Passes pointer presses on to a named button in VirtualInput, with held_ recording that a release
 * is still owed. Pointer up and onDisable share release(), so whichever comes second does nothing.
 */
#include "runtime/input/TouchButton.h"

#include "runtime/Engine.h"
#include "runtime/input/VirtualInput.h"

namespace runtime {

void TouchButton::describe(TypeBuilder<TouchButton>& t) {
    t.field("buttonName", &TouchButton::buttonName);
}

void TouchButton::on_pointer_down(const PointerEvent&) {
    held_ = true;
    engine().service<VirtualInput>().press_button(buttonName);
}

void TouchButton::on_pointer_up(const PointerEvent&) {
    release();
}

void TouchButton::onDisable() {
    release();
}

void TouchButton::release() {
    if (!held_) return;
    held_ = false;
    if (auto* layer = engine().find_service<VirtualInput>()) layer->release_button(buttonName);
}

}  // namespace runtime
