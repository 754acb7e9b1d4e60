/*
 * Translates SDL events into calls on the runtime's InputState and imitates a tilt sensor from
 * keys and a stick. The event loop passes each event to handle, which forwards most of them at
 * once but merely stores the tilt keys and the left stick's position. update, called once a frame,
 * turns that stored state into a target and moves the reported acceleration towards it. Mouse and
 * touch share one set of finger ids, and positions leave here with y counted from the bottom.
 */
#include "render/InputFeed.h"

#include <algorithm>
#include <cmath>

#include "runtime/input/InputState.h"

namespace render {

using runtime::KeyCode;

namespace {
// Held upright and level: the tilt steering reads (a.y + 0.3) as pitch, so
// this rest reading steers nowhere.
const runtime::Vector3 kRest{0.0f, -0.3f, -0.95f};
// The tilt's speed limit in acceleration units per second: the 0.6 offset of a sideways key takes
// 0.2 seconds to reach.
constexpr float kTiltPerSecond = 3.0f;
}  // namespace

// Closes the controllers still open, so this object should be destroyed before SDL shuts down.
InputFeed::~InputFeed() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

// Works on scancodes, which name physical positions, so the result does not depend on the keyboard
// layout. The three range cases rely on KeyCode listing letters, digits 1 to 9 and F1 to F12
// without gaps: scancode 3 becomes Alpha1 + 2. A key without a counterpart gives nullopt.
std::optional<KeyCode> InputFeed::key_of(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        // SDL places 0 after 9, outside the run from 1 to 9, so it needs a case of its own.
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_INSERT:
            return KeyCode::Insert;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        case SDL_SCANCODE_PAGEUP:
            return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return KeyCode::PageDown;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Equals;
        case SDL_SCANCODE_COMMA:
            return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD:
            return KeyCode::Period;
        case SDL_SCANCODE_SLASH:
            return KeyCode::Slash;
        default:
            return std::nullopt;
    }
}

// Scales window coordinates to drawable pixels and flips y. With a scale of 2 and a drawable 1440
// high, the point (50, 100) becomes (100, 1240).
runtime::Vector2 InputFeed::to_pixels(float x, float y, int drawable_height,
                                      float pixel_scale) const {
    return {x * pixel_scale, static_cast<float>(drawable_height) - y * pixel_scale};
}

// Takes a device index, which is valid just for opening; the map is keyed by the instance id,
// which stays with the controller and is what later events carry.
void InputFeed::open_controller(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    SDL_GameController* c = SDL_GameControllerOpen(device_index);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL counts repeated opens of one controller, so the extra open is balanced by a close and
    // the stored handle stays valid.
    if (controllers_.count(id)) {
        SDL_GameControllerClose(c);
        return;
    }
    controllers_[id] = c;
}

// Returns true for each event type it knows, even when the event is then ignored, such as an
// unmapped key or button; other types give false and are left to the caller.
bool InputFeed::handle(const SDL_Event& e, runtime::InputState& input, int drawable_width,
                       int drawable_height, float pixel_scale) {
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // the finger itself reports
            auto p = to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y),
                               drawable_height, pixel_scale);
            input.mouse_move(p);
            // The mouse acts as a finger just while its left button is held; hovering moves the
            // pointer alone.
            if (mouse_down_) input.touch_move(kMouseFinger, p);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also makes mouse events out of touches. They are swallowed here because the
            // finger events already report the same touch.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            auto p = to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y),
                               drawable_height, pixel_scale);
            int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            if (button < 0) return true;
            // The position is updated first, so the press or release is seen at the place where it
            // happened.
            input.mouse_move(p);
            if (down) {
                input.mouse_button_down(button);
            } else {
                input.mouse_button_up(button);
            }
            // Acting on a change alone keeps touch_down and touch_up paired: a second press
            // without a release, or a release without a press, starts or ends no touch.
            if (button == 0 && down != mouse_down_) {
                mouse_down_ = down;
                if (down) {
                    input.touch_down(kMouseFinger, p);
                } else {
                    input.touch_up(kMouseFinger, p);
                }
            }
            return true;
        }
        case SDL_MOUSEWHEEL:
            input.mouse_wheel(static_cast<float>(e.wheel.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions come as fractions of the window.
            const auto w = static_cast<float>(drawable_width),
                       h = static_cast<float>(drawable_height);
            // Fractions are multiplied by the drawable size directly, so pixel_scale plays no
            // part. At height 1000, a y of 0.25 becomes 750 from the bottom.
            runtime::Vector2 p{e.tfinger.x * w, h - e.tfinger.y * h};
            if (e.type == SDL_FINGERDOWN) {
                // Gives the finger the lowest free id above the mouse's, keeping ids small
                // whatever values SDL uses. With 1 and 2 down, lifting 1 lets the next finger take
                // 1 again.
                int id = kMouseFinger + 1;
                for (;;) {
                    bool taken = false;
                    for (auto& [k, v] : fingers_) taken = taken || v == id;
                    if (!taken) break;
                    ++id;
                }
                fingers_[e.tfinger.fingerId] = id;
                input.touch_down(id, p);
            } else {
                auto found = fingers_.find(e.tfinger.fingerId);
                // Motion or release of a finger whose press was not recorded is dropped, as it has
                // no id.
                if (found == fingers_.end()) return true;
                if (e.type == SDL_FINGERMOTION) {
                    input.touch_move(found->second, p);
                } else {
                    input.touch_up(found->second, p);
                    fingers_.erase(found);
                }
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            SDL_Scancode s = e.key.keysym.scancode;
            // Arrows and WASD share the four tilt slots. These are kept apart from the key queries
            // below, so the same key press both tilts and counts as a key.
            if (s == SDL_SCANCODE_LEFT || s == SDL_SCANCODE_A) tilt_keys_[0] = down;
            if (s == SDL_SCANCODE_RIGHT || s == SDL_SCANCODE_D) tilt_keys_[1] = down;
            if (s == SDL_SCANCODE_UP || s == SDL_SCANCODE_W) tilt_keys_[2] = down;
            if (s == SDL_SCANCODE_DOWN || s == SDL_SCANCODE_S) tilt_keys_[3] = down;
            // Auto-repeat stops here, so holding a key gives one key_down and not a stream of
            // them.
            if (e.key.repeat) return true;
            if (auto key = key_of(s)) {
                if (down) {
                    input.key_down(*key);
                } else {
                    input.key_up(*key);
                }
            }
            return true;
        }
        case SDL_TEXTINPUT:
            input.text_input(e.text.text);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            open_controller(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            // On removal SDL sends the instance id, not a device index, so it can be looked up
            // directly.
            auto found = controllers_.find(e.cdevice.which);
            if (found != controllers_.end()) {
                SDL_GameControllerClose(found->second);
                controllers_.erase(found);
            }
            // A removed controller sends no centring event, so a stick held at that moment would
            // otherwise go on tilting.
            stick_ = {};
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The raw range is -32768 to 32767, so the lowest value divides to slightly below -1
            // and is clamped.
            float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            // Values past the zone are not rescaled: raw 3932 gives 0, while 3933 gives about
            // 0.12.
            if (std::fabs(v) < 0.12f) v = 0.0f;  // dead zone
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    stick_.x = v;
                    input.set_device_axis("Horizontal", v);
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    // SDL counts stick y downwards; negating it makes up positive, here and for
                    // the right stick.
                    stick_.y = -v;
                    input.set_device_axis("Vertical", -v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    input.set_device_axis("HorizontalCam", v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    input.set_device_axis("VerticalCam", -v);
                    break;
                default:
                    break;
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name = nullptr;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    name = "Fire1";
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    name = "Fire2";
                    break;
                case SDL_CONTROLLER_BUTTON_X:
                    name = "Fire3";
                    break;
                case SDL_CONTROLLER_BUTTON_Y:
                    name = "Jump";
                    break;
                case SDL_CONTROLLER_BUTTON_START:
                    name = "Submit";
                    break;
                case SDL_CONTROLLER_BUTTON_BACK:
                    name = "Cancel";
                    break;
                default:
                    break;
            }
            // Buttons without a name in the table above are consumed without any effect.
            if (!name) return true;
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                input.device_button_down(name);
            } else {
                input.device_button_up(name);
            }
            return true;
        }
        default:
            return false;
    }
}

// Feeds one acceleration reading per frame once tilting has begun. After keys and stick are
// released the target is kRest, so the reading glides back to level and is still sent.
void InputFeed::update(runtime::InputState& input, float dt) {
    bool keys = tilt_keys_[0] || tilt_keys_[1] || tilt_keys_[2] || tilt_keys_[3];
    bool stick = stick_.x != 0.0f || stick_.y != 0.0f;
    // A device without a sensor reports nothing until keys or a stick tilt it.
    if (!keys && !stick && !tilt_known_) return;
    // Opposite keys cancel, and keys add to the stick: right key plus full right stick gives 0.6 +
    // 0.8 = 1.4, clamped to 1 below. For y, up is negative, so the up key alone aims at -0.3 - 0.5
    // = -0.8.
    float x = (tilt_keys_[1] ? 0.6f : 0.0f) - (tilt_keys_[0] ? 0.6f : 0.0f) + stick_.x * 0.8f;
    float y = (tilt_keys_[3] ? 0.5f : 0.0f) - (tilt_keys_[2] ? 0.5f : 0.0f) - stick_.y * 0.6f;
    runtime::Vector3 target =
        kRest + runtime::Vector3{std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f), 0.0f};
    // The first tilt starts from the rest reading; starting from a zero vector would itself read
    // as a tilt, since level is y = -0.3.
    if (!tilt_known_) {
        tilt_ = kRest;
        tilt_known_ = true;
    }
    // Scaling the step by dt keeps the speed independent of the frame rate: at 60 frames a second
    // it is 0.05 per frame.
    tilt_ = runtime::Vector3::move_towards(tilt_, target, kTiltPerSecond * dt);
    input.set_acceleration(tilt_);
}

}  // namespace render
