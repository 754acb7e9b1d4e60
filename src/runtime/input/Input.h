#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/input/KeyCode.h"
#include "runtime/input/Touch.h"
#include "runtime/math/Vector3.h"

namespace runtime {

class InputState;

// The device input of the running engine (Engine::current()), for game code:
// Input::touch_count(), Input::get_axis("Horizontal"), Input::get_key_down(KeyCode::Q).
class Input {
  public:
    static InputState& state();

    /* TOUCHES */
    static int touch_count();
    // Throws std::out_of_range for an index outside [0, touch_count()).
    static Touch get_touch(int index);
    static const std::vector<Touch>& touches();

    /* DEVICE */
    static Vector3 acceleration();

    /* KEYS (held, went down this frame, went up this frame) */
    static bool get_key(KeyCode key);
    static bool get_key_down(KeyCode key);
    static bool get_key_up(KeyCode key);
    // By name ("Q", "Space"); an unknown name reads as not pressed, with a warning.
    static bool get_key(std::string_view name);
    static bool get_key_down(std::string_view name);
    static bool get_key_up(std::string_view name);
    static bool any_key();
    static bool any_key_down();
    static const std::string& input_string();

    /* MOUSE (0 left, 1 right, 2 middle) */
    static Vector2 mouse_position();
    static bool get_mouse_button(int button);
    static bool get_mouse_button_down(int button);
    static bool get_mouse_button_up(int button);

    /* NAMED HARDWARE AXES AND BUTTONS (see InputState) */
    static float get_axis(std::string_view name);
    static float get_axis_raw(std::string_view name);
    static bool get_button(std::string_view name);
    static bool get_button_down(std::string_view name);
    static bool get_button_up(std::string_view name);
};

}  // namespace runtime
