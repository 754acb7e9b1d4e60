/*
 * Keeps virtual axes and buttons in two maps by name and merges them with the hardware state in
 * InputState when a name is read. Components either register their own objects or go through
 * set_axis and press_button, which create a missing entry on first use. The maps share ownership
 * with whoever registered the object, so an entry stays until it is unregistered.
 */
#include "runtime/input/VirtualInput.h"

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/input/InputState.h"

namespace runtime {

VirtualInput::VirtualInput(Engine& engine) : engine_(engine) {}

/* AXES */

bool VirtualInput::register_axis(std::shared_ptr<VirtualAxis> axis) {
    if (!axis) return false;
    auto [it, added] = axes_.try_emplace(axis->name(), axis);
    // Registering the same object twice counts as success; only a different axis under a taken
    // name is refused.
    if (!added && it->second != axis) {
        Log::warning("There is already a virtual axis named " + axis->name() + " registered.");
        return false;
    }
    return true;
}

void VirtualInput::unregister_axis(const VirtualAxis& axis) {
    auto it = axes_.find(axis.name());
    // Compares addresses, not just names: an axis whose registration was refused must not remove
    // the one that holds the name.
    if (it != axes_.end() && it->second.get() == &axis) axes_.erase(it);
}

void VirtualInput::unregister_axis(std::string_view name) {
    axes_.erase(std::string(name));
}

VirtualAxis* VirtualInput::find_axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? nullptr : it->second.get();
}

void VirtualInput::set_axis(std::string_view name, float value) {
    VirtualAxis* axis = find_axis(name);
    if (!axis) {
        auto created = std::make_shared<VirtualAxis>(std::string(name));
        // The raw pointer is taken before the move and stays valid because the map then owns the
        // axis; the name was just found free, so registration is not refused.
        axis = created.get();
        register_axis(std::move(created));
    }
    axis->update(value);
}

/* BUTTONS */

bool VirtualInput::register_button(std::shared_ptr<VirtualButton> button) {
    if (!button) return false;
    auto [it, added] = buttons_.try_emplace(button->name(), button);
    if (!added && it->second != button) {
        Log::warning("There is already a virtual button named " + button->name() + " registered.");
        return false;
    }
    return true;
}

void VirtualInput::unregister_button(const VirtualButton& button) {
    auto it = buttons_.find(button.name());
    if (it != buttons_.end() && it->second.get() == &button) buttons_.erase(it);
}

void VirtualInput::unregister_button(std::string_view name) {
    buttons_.erase(std::string(name));
}

VirtualButton* VirtualInput::find_button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second.get();
}

void VirtualInput::press_button(std::string_view name) {
    VirtualButton* b = find_button(name);
    if (!b) {
        auto created = std::make_shared<VirtualButton>(std::string(name));
        b = created.get();
        register_button(std::move(created));
    }
    b->press();
}

void VirtualInput::release_button(std::string_view name) {
    // Unlike a press, a release of an unknown name creates nothing.
    if (VirtualButton* b = find_button(name)) b->release();
}

/* READING */

float VirtualInput::read_axis(std::string_view name, bool raw) const {
    InputState& hardware = engine_.service<InputState>();
    if (const VirtualAxis* axis = find_axis(name)) {
        // With a matching hardware axis at 1, a virtual value of 0 reads 1, but a virtual 0.2
        // reads 0.2: the values are never added or compared by size.
        if (axis->value() != 0.0f || !axis->match_with_input_manager() || !hardware.has_axis(name))
            return axis->value();
    }
    return raw ? hardware.axis_raw(name) : hardware.axis(name);
}

float VirtualInput::get_axis(std::string_view name) const {
    return read_axis(name, false);
}
float VirtualInput::get_axis_raw(std::string_view name) const {
    return read_axis(name, true);
}

bool VirtualInput::get_button(std::string_view name) const {
    InputState& hardware = engine_.service<InputState>();
    const VirtualButton* b = find_button(name);
    if (b && b->held()) return true;
    // A virtual button that does not match the hardware hides the hardware button of the same name
    // even while it is up itself.
    if (b && (!b->match_with_input_manager() || !hardware.has_button(name))) return false;
    return hardware.button_held(name);
}

bool VirtualInput::get_button_down(std::string_view name) const {
    InputState& hardware = engine_.service<InputState>();
    const VirtualButton* b = find_button(name);
    // The two sources are judged separately, so a press on a matching hardware button reports
    // "down" even if the virtual one has been held for a while.
    if (b && b->pressed_this_frame()) return true;
    if (b && (!b->match_with_input_manager() || !hardware.has_button(name))) return false;
    return hardware.button_pressed(name);
}

bool VirtualInput::get_button_up(std::string_view name) const {
    InputState& hardware = engine_.service<InputState>();
    const VirtualButton* b = find_button(name);
    // For the same reason "up" can be true while the other source still holds the button and
    // get_button returns true.
    if (b && b->released_this_frame()) return true;
    if (b && (!b->match_with_input_manager() || !hardware.has_button(name))) return false;
    return hardware.button_released(name);
}

}  // namespace runtime
