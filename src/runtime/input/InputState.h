#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/EngineSystem.h"
#include "runtime/Registry.h"
#include "runtime/input/KeyCode.h"
#include "runtime/input/Touch.h"
#include "runtime/math/Vector3.h"

namespace runtime {

class Engine;
class InputListener;

// The device as the game sees it in one frame: touches, keys, mouse, device
// acceleration, controller axes, typed text and the screen size, plus the
// named hardware axes and buttons built on them. An engine service
// (engine.service<InputState>()); the static accessors of Input read it.
//
// Devices feed changes through the methods below at any time: the window
// from its events, headless runs from their scripts, tests directly. Changes
// that arrive before this frame's input phase are applied at its start;
// changes that arrive later in the frame are applied at once. Each change
// shows for at least one frame: a touch that begins and ends before a frame
// sees it still begins in one frame and ends in the next, and so does a key
// pressed and released at once.
class InputState : public EngineSystem {
  public:
    explicit InputState(Engine& engine);
    ~InputState() override;

    /* DEVICE FEED */
    void touch_down(int finger, const Vector2& position);
    void touch_move(int finger, const Vector2& position);
    void touch_up(int finger, const Vector2& position);
    void touch_cancel(int finger);
    void key_down(KeyCode key);
    void key_up(KeyCode key);
    void mouse_move(const Vector2& position);
    void mouse_button_down(int button);
    void mouse_button_up(int button);
    // Wheel notches; positive scrolls up / away from the user.
    void mouse_wheel(float notches);
    void text_input(std::string_view utf8);
    // In units of g: (0, -1, 0) for a phone held upright; zero (no sensor)
    // until a device or script reports one.
    void set_acceleration(const Vector3& acceleration);
    // A game controller's analog axis by hardware axis name, clamped to -1..1.
    void set_device_axis(std::string_view axis, float value);
    // A game controller's button by hardware button name ("Fire1", "Jump").
    void device_button_down(std::string_view button);
    void device_button_up(std::string_view button);
    // The screen (window) size in pixels; 1280 x 720 until told otherwise.
    void set_screen_size(int width, int height);

    /* SCRIPTED GESTURES (headless runs and tests) */
    // The lowest finger id that is neither touching nor about to.
    int free_finger() const;
    // Down now, up in the next frame. Returns the finger used.
    int tap(const Vector2& position, int finger = -1);
    // Down now, up once `seconds` have passed.
    int hold(const Vector2& position, double seconds, int finger = -1);
    // Down at `from`, moving in a straight line to reach `to` after
    // `seconds`, up in the frame after that.
    int drag(const Vector2& from, const Vector2& to, double seconds, int finger = -1);
    bool gestures_running() const { return !gestures_.empty(); }

    /* THIS FRAME */
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* find_touch(int finger) const;
    bool key_held(KeyCode key) const;
    bool key_pressed(KeyCode key) const;   // went down this frame
    bool key_released(KeyCode key) const;  // went up this frame
    bool any_key_held() const;
    bool any_key_pressed() const;
    const Vector2& mouse_position() const { return mouse_position_; }
    const Vector2& mouse_delta() const { return mouse_delta_; }
    float mouse_wheel_delta() const { return wheel_; }
    bool mouse_held(int button) const;
    bool mouse_pressed(int button) const;
    bool mouse_released(int button) const;
    const Vector3& acceleration() const { return acceleration_; }
    // Text typed this frame (UTF-8).
    const std::string& text_this_frame() const { return text_; }
    int screen_width() const { return screen_width_; }
    int screen_height() const { return screen_height_; }

    /* NAMED HARDWARE AXES AND BUTTONS
       Axes: "Horizontal" (A/D, arrows, controller), "Vertical" (S/W, arrows,
       controller), "Mouse X" / "Mouse Y" (mouse movement, 0.1 per pixel),
       "Mouse ScrollWheel" (0.1 per notch), "HorizontalCam" / "VerticalCam"
       (controller). Buttons: "Fire1" (left Ctrl, left mouse), "Fire2" (left
       Alt, right mouse), "Fire3" (left Shift, middle mouse), "Jump" (Space),
       "Submit" (Return), "Cancel" (Escape), each also from a controller. */
    bool has_axis(std::string_view name) const;
    // Keyboard axes ease towards their keys at 3 units per second and snap
    // to 0 when reversed; unknown names give 0 and one warning.
    float axis(std::string_view name) const;
    float axis_raw(std::string_view name) const;
    bool has_button(std::string_view name) const;
    bool button_held(std::string_view name) const;
    bool button_pressed(std::string_view name) const;
    bool button_released(std::string_view name) const;

    // Listeners are not owned and must remove themselves before they go.
    void add_listener(InputListener* listener);
    void remove_listener(InputListener* listener);

    void on_frame_begin(Engine& engine) override;

  private:
    struct Event {
        enum class Kind {
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            KeyDown,
            KeyUp,
            MouseMove,
            MouseDown,
            MouseUp,
            Wheel,
            Text,
            Acceleration,
            DeviceAxis,
            DeviceButtonDown,
            DeviceButtonUp
        };
        Kind kind;
        int id = 0;
        Vector2 position;
        Vector3 vector;
        float value = 0.0f;
        std::string text;
    };
    struct Gesture {
        int finger;
        Vector2 from, to;
        double start, seconds;
        bool arrived = false;
    };
    struct AxisState {
        float value = 0.0f;
    };

    void feed(Event event);
    // False when the event must wait for the next frame.
    bool apply(const Event& event);
    static std::string channel_of(const Event& event);
    void begin_frame();
    void advance_gestures();
    void ease_axes(float dt);
    bool frame_begun() const;
    Touch* touch(int finger);
    float key_axis_target(std::string_view name) const;
    bool warn_unknown(std::string_view what, std::string_view name) const;
    void notify_touch(const Touch& t);

    Engine& engine_;
    std::optional<std::uint64_t> begun_frame_;
    std::vector<Event> pending_;     // waiting for the start of the next frame
    std::set<std::string> blocked_;  // channels with an event waiting in pending_
    std::vector<Gesture> gestures_;
    std::vector<InputListener*> listeners_;

    std::vector<Touch> touches_;
    std::unordered_set<int> began_now_;
    std::vector<bool> keys_held_, keys_pressed_, keys_released_;
    bool mouse_held_[3] = {false, false, false};
    bool mouse_pressed_[3] = {false, false, false};
    bool mouse_released_[3] = {false, false, false};
    Vector2 mouse_position_, mouse_delta_;
    float wheel_ = 0.0f;
    Vector3 acceleration_;
    std::string text_;
    template <class V>
    using ByName = std::unordered_map<std::string, V, StringHash, StringKeyEqual>;
    ByName<float> device_axes_;
    ByName<int> device_buttons_;  // bit 0 held, 1 pressed, 2 released
    ByName<AxisState> eased_;
    int screen_width_ = 1280;
    int screen_height_ = 720;
    mutable std::unordered_set<std::string> warned_;
};

}  // namespace runtime
