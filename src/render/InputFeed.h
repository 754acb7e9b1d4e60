#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>

#include "runtime/input/KeyCode.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace runtime {
class InputState;
}

namespace render {

// Hands the window's device events to the runtime's input state:
//   mouse          one finger (left button = touching) plus the mouse itself;
//                  the right button also counts as "Fire2" through the mouse
//   touch screen   one finger per SDL finger
//   keyboard       keys for key queries, typed text for focused fields, and the
//                  arrow keys / WASD tilt the device
//   game controller left stick tilts and steers ("Horizontal", "Vertical"),
//                  right stick "HorizontalCam" / "VerticalCam", A "Fire1",
//                  B "Fire2", X "Fire3", Y "Jump", Start "Submit", Back "Cancel"
// Positions become pixels from the bottom-left corner of the drawable.
class InputFeed {
  public:
    InputFeed() = default;
    ~InputFeed();
    InputFeed(const InputFeed&) = delete;
    InputFeed& operator=(const InputFeed&) = delete;

    // Returns true when the event was the input's.
    bool handle(const SDL_Event& event, runtime::InputState& input, int drawable_width,
                int drawable_height, float pixel_scale);
    // Once a frame: eases the keyboard / stick tilt towards its target.
    void update(runtime::InputState& input, float dt);

    static std::optional<runtime::KeyCode> key_of(SDL_Scancode code);
    // The finger id the mouse uses; touch fingers take the ids above it.
    static constexpr int kMouseFinger = 0;

  private:
    runtime::Vector2 to_pixels(float x, float y, int drawable_height, float pixel_scale) const;
    void open_controller(int device_index);

    bool mouse_down_ = false;
    std::map<SDL_FingerID, int> fingers_;
    bool tilt_keys_[4] = {false, false, false, false};  // left, right, up, down
    runtime::Vector2 stick_;
    runtime::Vector3 tilt_;
    bool tilt_known_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace render
