/*
 * Holds the enabled toggles of a group and switches off all but the one that reports itself on.
 * Toggles register and unregister themselves, and the group acts on them through set_is_on, so
 * their handlers run.
 */
#include "runtime/ui/ToggleGroup.h"

#include <algorithm>

#include "runtime/ui/Toggle.h"

namespace runtime {

void ToggleGroup::describe(TypeBuilder<ToggleGroup>& t) {
    t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    t.operation("SetAllTogglesOff", &ToggleGroup::set_all_toggles_off);
}

void ToggleGroup::register_toggle(Toggle& toggle) {
    // Dead references are dropped here, and a toggle already listed is not added twice.
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    for (const auto& t : toggles_)
        if (t.get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::unregister_toggle(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::notify_toggle_on(Toggle& toggle) {
    // Works on a copy, because a handler run by set_is_on may enable or disable toggles and so
    // change toggles_ during the loop.
    auto toggles = toggles_;
    for (const auto& t : toggles) {
        if (t && t.get() != &toggle) t->set_is_on(false);
    }
}

bool ToggleGroup::any_toggles_on() const {
    return std::any_of(toggles_.begin(), toggles_.end(),
                       [](const Ref<Toggle>& t) { return t && t->isOn; });
}

std::vector<Toggle*> ToggleGroup::active_toggles() const {
    std::vector<Toggle*> on;
    for (const auto& t : toggles_)
        if (t && t->isOn) on.push_back(t.get());
    return on;
}

void ToggleGroup::set_all_toggles_off() {
    // Copied for the same reason; allowSwitchOff is not consulted, so this can leave no toggle on.
    auto toggles = toggles_;
    for (const auto& t : toggles)
        if (t) t->set_is_on(false);
}

}  // namespace runtime
