/*
 * Derives one look state from the pointer flags, with disabled outranking pressed and pressed
 * outranking hovered.
 */
#include "runtime/ui/Selectable.h"

namespace runtime {

void Selectable::describe(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable);
    t.field("targetGraphic", &Selectable::targetGraphic);
}

Selectable::State Selectable::state() const {
    if (!is_interactable()) return State::Disabled;
    if (pressed_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

// Clears both flags, so a control disabled in mid-press does not come back looking pressed.
void Selectable::onDisable() {
    pressed_ = false;
    hovered_ = false;
}

}  // namespace runtime
