/*
 * Switches a value on and off and keeps the check mark and the group in step with it. Clicks and
 * code both end in set(), while enabling and disabling join and leave the group.
 */
#include "runtime/ui/Toggle.h"

#include "runtime/ui/ToggleGroup.h"

namespace runtime {

void Toggle::describe(TypeBuilder<Toggle>& t) {
    t.base<Selectable>();
    t.field("isOn", &Toggle::isOn);
    t.field("group", &Toggle::group);
    t.field("graphic", &Toggle::graphic);
    t.field("onValueChanged", &Toggle::onValueChanged);
    t.operation<bool>("SetIsOn", &Toggle::set_is_on);
}

void Toggle::set_is_on(bool on) {
    set(on, true);
}
void Toggle::set_is_on_without_notify(bool on) {
    set(on, false);
}

void Toggle::set(bool on, bool notify) {
    // Done even when the state is unchanged, so the mark is brought back in line with it.
    if (graphic) graphic->set_enabled(on);
    if (on == isOn) return;
    isOn = on;
    // The others go off before this toggle's handlers run, and their own handlers do run, even
    // when this change is silent. Switching off never calls the group, so this does not recurse.
    if (on && group) group->notify_toggle_on(*this);
    if (notify) onValueChanged.invoke(isOn);
}

void Toggle::on_pointer_click(const PointerEvent&) {
    if (!is_interactable()) return;
    // The chosen member of a group stays chosen until another is.
    if (isOn && group && !group->allowSwitchOff) return;
    set_is_on(!isOn);
}

void Toggle::onEnable() {
    if (group) {
        group->register_toggle(*this);
        // A toggle that starts on switches off those registered earlier, so the last one enabled
        // stays on.
        if (isOn) group->notify_toggle_on(*this);
    }
    if (graphic) graphic->set_enabled(isOn);
}

void Toggle::onDisable() {
    Selectable::onDisable();
    if (group) group->unregister_toggle(*this);
}

}  // namespace runtime
