/*
 * Routes pointer clicks and the "Press" operation through one check before the click handlers run.
 */
#include "runtime/ui/Button.h"

namespace runtime {

void Button::describe(TypeBuilder<Button>& t) {
    t.base<Selectable>();
    t.field("onClick", &Button::onClick);
    t.operation("Press", &Button::press);
}

void Button::press() {
    if (is_interactable()) onClick.invoke();
}

}  // namespace runtime
