/*
 * Forwards each static call to the VirtualInput service of the engine that is current at that
 * moment, so callers need no engine reference. Nothing is kept here: values put in by on-screen
 * controls and values read by game code meet in that one service. Registering hands over a shared
 * pointer, while unregistering takes the axis or button itself by reference.
 */
#include "runtime/input/CrossPlatformInput.h"

#include "runtime/Engine.h"
#include "runtime/input/VirtualInput.h"

namespace runtime {

VirtualInput& CrossPlatformInput::layer() {
    // Looked up on each call instead of being cached, so a change of the current engine takes
    // effect at once.
    return Engine::current().service<VirtualInput>();
}

float CrossPlatformInput::get_axis(std::string_view name) {
    return layer().get_axis(name);
}
float CrossPlatformInput::get_axis_raw(std::string_view name) {
    return layer().get_axis_raw(name);
}
bool CrossPlatformInput::get_button(std::string_view name) {
    return layer().get_button(name);
}
bool CrossPlatformInput::get_button_down(std::string_view name) {
    return layer().get_button_down(name);
}
bool CrossPlatformInput::get_button_up(std::string_view name) {
    return layer().get_button_up(name);
}
bool CrossPlatformInput::axis_exists(std::string_view name) {
    return layer().axis_exists(name);
}
bool CrossPlatformInput::button_exists(std::string_view name) {
    return layer().button_exists(name);
}
bool CrossPlatformInput::register_virtual_axis(std::shared_ptr<VirtualAxis> axis) {
    // The pointer is moved on, so this class keeps no share in the axis.
    return layer().register_axis(std::move(axis));
}
void CrossPlatformInput::unregister_virtual_axis(const VirtualAxis& axis) {
    layer().unregister_axis(axis);
}
bool CrossPlatformInput::register_virtual_button(std::shared_ptr<VirtualButton> button) {
    return layer().register_button(std::move(button));
}
void CrossPlatformInput::unregister_virtual_button(const VirtualButton& button) {
    layer().unregister_button(button);
}
VirtualAxis* CrossPlatformInput::virtual_axis_reference(std::string_view name) {
    return layer().find_axis(name);
}
void CrossPlatformInput::set_axis(std::string_view name, float value) {
    layer().set_axis(name, value);
}
void CrossPlatformInput::set_button_down(std::string_view name) {
    layer().press_button(name);
}
void CrossPlatformInput::set_button_up(std::string_view name) {
    layer().release_button(name);
}

}  // namespace runtime
