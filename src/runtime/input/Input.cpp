/*
 * Answers game code's input questions by passing them to the InputState service of the current
 * engine. The answers describe that state's current frame, so a press or release shows only until
 * the next frame begins. Key names are first turned into key codes and then follow the same route
 * as the codes.
 */
#include "runtime/input/Input.h"

#include <stdexcept>

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/input/InputState.h"

namespace runtime {

namespace {

// An unknown name is logged on each call and becomes KeyCode::None, a code for which InputState
// accepts no key events.
KeyCode named_key(std::string_view name) {
    auto key = key_from_name(name);
    if (!key) {
        Log::warning("Input: there is no key named \"" + std::string(name) + "\"");
        return KeyCode::None;
    }
    return *key;
}

}  // namespace

InputState& Input::state() {
    return Engine::current().service<InputState>();
}

int Input::touch_count() {
    // Touches that ended in this frame are still counted; they leave the list when the next frame
    // begins.
    return static_cast<int>(state().touches().size());
}

Touch Input::get_touch(int index) {
    const auto& touches = state().touches();
    // Compared as signed numbers, so -1 is caught here and not turned into a huge index by the
    // cast below. With two touches, 0 and 1 pass and 2 throws.
    if (index < 0 || index >= static_cast<int>(touches.size()))
        throw std::out_of_range("Input::get_touch(" + std::to_string(index) + "): there are " +
                                std::to_string(touches.size()) + " touches");
    return touches[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    return state().touches();
}

Vector3 Input::acceleration() {
    return state().acceleration();
}

bool Input::get_key(KeyCode key) {
    return state().key_held(key);
}
bool Input::get_key_down(KeyCode key) {
    return state().key_pressed(key);
}
bool Input::get_key_up(KeyCode key) {
    return state().key_released(key);
}
bool Input::get_key(std::string_view name) {
    return get_key(named_key(name));
}
bool Input::get_key_down(std::string_view name) {
    return get_key_down(named_key(name));
}
bool Input::get_key_up(std::string_view name) {
    return get_key_up(named_key(name));
}
bool Input::any_key() {
    return state().any_key_held();
}
bool Input::any_key_down() {
    return state().any_key_pressed();
}
const std::string& Input::input_string() {
    return state().text_this_frame();
}

Vector2 Input::mouse_position() {
    return state().mouse_position();
}
bool Input::get_mouse_button(int button) {
    return state().mouse_held(button);
}
bool Input::get_mouse_button_down(int button) {
    return state().mouse_pressed(button);
}
bool Input::get_mouse_button_up(int button) {
    return state().mouse_released(button);
}

float Input::get_axis(std::string_view name) {
    return state().axis(name);
}
float Input::get_axis_raw(std::string_view name) {
    return state().axis_raw(name);
}
bool Input::get_button(std::string_view name) {
    return state().button_held(name);
}
bool Input::get_button_down(std::string_view name) {
    return state().button_pressed(name);
}
bool Input::get_button_up(std::string_view name) {
    return state().button_released(name);
}

}  // namespace runtime
