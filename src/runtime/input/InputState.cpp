/*
 * Gathers device events and scripted gestures into a state that game code can poll frame by frame.
 * The device functions build an Event for feed(), which applies it or queues it for the next
 * frame; apply() changes the state and tells the listeners. begin_frame() must run once per frame:
 * it clears the one-frame flags, replays the queue, moves the gestures and eases the keyboard
 * axes. A press and its release are never shown in the same frame, so polling code cannot miss a
 * short tap.
 */
#include "runtime/input/InputState.h"

#include <algorithm>
#include <cmath>

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/input/InputListener.h"
#include "runtime/math/Mathf.h"

namespace runtime {

namespace {

// Two keys serve each direction; holding both keys of one direction counts once.
struct KeyAxis {
    std::string_view name;
    KeyCode negative, positive, alt_negative, alt_positive;
};
constexpr KeyAxis kKeyAxes[] = {
    {"Horizontal", KeyCode::A, KeyCode::D, KeyCode::LeftArrow, KeyCode::RightArrow},
    {"Vertical", KeyCode::S, KeyCode::W, KeyCode::DownArrow, KeyCode::UpArrow},
};
// No keys drive these axes: they read as the last value given to set_device_axis(), or 0 before
// that.
constexpr std::string_view kControllerAxes[] = {"HorizontalCam", "VerticalCam"};
constexpr std::string_view kMouseX = "Mouse X";
constexpr std::string_view kMouseY = "Mouse Y";
constexpr std::string_view kWheel = "Mouse ScrollWheel";
// Mouse axes report pixels (and wheel notches) scaled to stick-like numbers.
constexpr float kMouseSensitivity = 0.1f;
// Keyboard axes: how fast they follow a held key and fall back when released.
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;

// A button answers to its key, its mouse button and a device button of the same name.
struct ButtonDef {
    std::string_view name;
    KeyCode key;
    int mouse;  // -1: none
};
constexpr ButtonDef kButtons[] = {
    {"Fire1", KeyCode::LeftControl, 0}, {"Fire2", KeyCode::LeftAlt, 1},
    {"Fire3", KeyCode::LeftShift, 2},   {"Jump", KeyCode::Space, -1},
    {"Submit", KeyCode::Return, -1},    {"Cancel", KeyCode::Escape, -1},
};

const KeyAxis* key_axis(std::string_view name) {
    for (const auto& a : kKeyAxes)
        if (a.name == name) return &a;
    return nullptr;
}
const ButtonDef* button_def(std::string_view name) {
    for (const auto& b : kButtons)
        if (b.name == name) return &b;
    return nullptr;
}
bool is_controller_axis(std::string_view name) {
    return std::find(std::begin(kControllerAxes), std::end(kControllerAxes), name) !=
           std::end(kControllerAxes);
}
// A code outside the enum's range shares slot 0, which keeps the index within the key vectors. The
// any_key queries skip that slot.
std::size_t key_index(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    return i < static_cast<std::size_t>(KeyCode::Count) ? i : 0;
}
bool valid_mouse_button(int b) {
    return b >= 0 && b < 3;
}

// State bits of one device button: 3 in the frame it goes down, 1 while it stays down, 4 in the
// frame it goes up, and 7 if it goes down again in that same frame.
constexpr int kHeld = 1, kPressed = 2, kReleased = 4;

}  // namespace

InputState::InputState(Engine& engine)
    : engine_(engine),
      keys_held_(static_cast<std::size_t>(KeyCode::Count), false),
      keys_pressed_(static_cast<std::size_t>(KeyCode::Count), false),
      keys_released_(static_cast<std::size_t>(KeyCode::Count), false) {}

InputState::~InputState() = default;

/* DEVICE FEED */

void InputState::touch_down(int finger, const Vector2& position) {
    feed({Event::Kind::TouchDown, finger, position, {}, 0.0f, {}});
}
void InputState::touch_move(int finger, const Vector2& position) {
    feed({Event::Kind::TouchMove, finger, position, {}, 0.0f, {}});
}
void InputState::touch_up(int finger, const Vector2& position) {
    feed({Event::Kind::TouchUp, finger, position, {}, 0.0f, {}});
}
void InputState::touch_cancel(int finger) {
    feed({Event::Kind::TouchCancel, finger, {}, {}, 0.0f, {}});
}
void InputState::key_down(KeyCode key) {
    // None stands for no key, so it must not become held.
    if (key == KeyCode::None) return;
    feed({Event::Kind::KeyDown, static_cast<int>(key), {}, {}, 0.0f, {}});
}
void InputState::key_up(KeyCode key) {
    if (key == KeyCode::None) return;
    feed({Event::Kind::KeyUp, static_cast<int>(key), {}, {}, 0.0f, {}});
}
void InputState::mouse_move(const Vector2& position) {
    feed({Event::Kind::MouseMove, 0, position, {}, 0.0f, {}});
}
void InputState::mouse_button_down(int button) {
    // Checked before queuing, because apply() indexes the mouse arrays with this number directly.
    if (valid_mouse_button(button)) feed({Event::Kind::MouseDown, button, {}, {}, 0.0f, {}});
}
void InputState::mouse_button_up(int button) {
    if (valid_mouse_button(button)) feed({Event::Kind::MouseUp, button, {}, {}, 0.0f, {}});
}
void InputState::mouse_wheel(float notches) {
    feed({Event::Kind::Wheel, 0, {}, {}, notches, {}});
}
void InputState::text_input(std::string_view utf8) {
    if (!utf8.empty()) feed({Event::Kind::Text, 0, {}, {}, 0.0f, std::string(utf8)});
}
void InputState::set_acceleration(const Vector3& acceleration) {
    feed({Event::Kind::Acceleration, 0, {}, acceleration, 0.0f, {}});
}
void InputState::set_device_axis(std::string_view axis, float value) {
    // The clamp keeps device values in the range of the keyboard axes, with which axis() compares
    // them.
    feed({Event::Kind::DeviceAxis, 0, {}, {}, mathf::clamp(value, -1.0f, 1.0f), std::string(axis)});
}
void InputState::device_button_down(std::string_view button) {
    feed({Event::Kind::DeviceButtonDown, 0, {}, {}, 0.0f, std::string(button)});
}
void InputState::device_button_up(std::string_view button) {
    feed({Event::Kind::DeviceButtonUp, 0, {}, {}, 0.0f, std::string(button)});
}
void InputState::set_screen_size(int width, int height) {
    // Takes effect at once, unlike the queued events above, and a size below 1 becomes 1.
    screen_width_ = std::max(1, width);
    screen_height_ = std::max(1, height);
}

bool InputState::frame_begun() const {
    // Comparing frame counts makes this false by itself as soon as the engine counts a new frame,
    // with nothing to reset. Before the first begin_frame() there is no count and the answer is
    // false.
    return begun_frame_ && *begun_frame_ == engine_.time_state().frame_count;
}

void InputState::feed(Event event) {
    // Between frames the flags still belong to the old frame. A press applied now would be wiped
    // by begin_frame() before anyone could poll it.
    if (!frame_begun()) {
        pending_.push_back(std::move(event));
        return;
    }
    std::string channel = channel_of(event);
    // Take down, up, down of one key within a frame: the first down is applied and the up waits.
    // The second down must wait too, since the key still counts as held and the down would be
    // dropped as key repeat.
    if (!channel.empty() && blocked_.count(channel)) {
        pending_.push_back(std::move(event));
        return;
    }
    if (!apply(event)) {
        if (!channel.empty()) blocked_.insert(channel);
        pending_.push_back(std::move(event));
    }
}

// Events of one finger, key or button stay in order: once one waits for the
// next frame, the later ones wait behind it.
std::string InputState::channel_of(const Event& e) {
    using K = Event::Kind;
    // The letter keeps finger 0, key 0 and mouse button 0 in separate channels.
    switch (e.kind) {
        case K::TouchDown:
        case K::TouchMove:
        case K::TouchUp:
        case K::TouchCancel:
            return "t" + std::to_string(e.id);
        case K::KeyDown:
        case K::KeyUp:
            return "k" + std::to_string(e.id);
        case K::MouseDown:
        case K::MouseUp:
            return "m" + std::to_string(e.id);
        case K::DeviceButtonDown:
        case K::DeviceButtonUp:
            return "b" + e.text;
        default:
            // The remaining kinds have no channel because apply() never turns them down.
            return {};
    }
}

// The pointer leads into touches_ and becomes invalid when a touch is added or erased.
Touch* InputState::touch(int finger) {
    for (auto& t : touches_)
        if (t.finger_id == finger) return &t;
    return nullptr;
}

const Touch* InputState::find_touch(int finger) const {
    for (const auto& t : touches_)
        if (t.finger_id == finger) return &t;
    return nullptr;
}

// Returns false, with nothing changed, when the event has to wait for the next frame. Events
// without effect, such as the release of a key that is not held, return true so that they are
// dropped and not queued again.
bool InputState::apply(const Event& e) {
    using K = Event::Kind;
    switch (e.kind) {
        case K::TouchDown:
        case K::TouchMove: {
            // A down for a finger that is already on the screen is handled as a move.
            Touch* t = touch(e.id);
            if (!t) {
                if (e.kind == K::TouchMove) return true;  // a move of no finger
                Touch fresh;
                fresh.finger_id = e.id;
                fresh.position = e.position;
                fresh.phase = TouchPhase::Began;
                fresh.delta_time = engine_.time_state().unscaled_delta_time;
                touches_.push_back(fresh);
                began_now_.insert(e.id);
                notify_touch(touches_.back());
                return true;
            }
            // A finger that just lifted comes down again next frame.
            if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return false;
            // The frame a touch begins shows where it began.
            if (began_now_.count(e.id)) return false;
            // An unchanged position leaves the phase as it is and tells no listener.
            if (e.position == t->position) return true;
            // Moves within one frame add up: x going from 10 to 14 and then to 20 gives a delta of
            // 10.
            t->delta_position += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Moved;
            notify_touch(*t);
            return true;
        }
        case K::TouchUp:
        case K::TouchCancel: {
            Touch* t = touch(e.id);
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)
                return true;
            // A finger that came down in this frame lifts in the next one at the earliest, so
            // Began is visible for a whole frame.
            if (began_now_.count(e.id)) return false;
            if (e.kind == K::TouchUp) {
                t->delta_position += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Ended;
            } else {
                // A cancel event carries no position, so the touch keeps its last one.
                t->phase = TouchPhase::Canceled;
            }
            notify_touch(*t);
            return true;
        }
        case K::KeyDown: {
            std::size_t i = key_index(static_cast<KeyCode>(e.id));
            if (keys_held_[i]) return true;  // key repeat
            keys_held_[i] = true;
            keys_pressed_[i] = true;
            // Iterating over a copy lets a listener add or remove listeners during the call. One
            // removed midway is still called this time, so it has to stay alive until the loop
            // ends. The flags are already set, so listeners that poll see the new state.
            auto listeners = listeners_;
            for (InputListener* l : listeners) l->on_key(static_cast<KeyCode>(e.id), true);
            return true;
        }
        case K::KeyUp: {
            std::size_t i = key_index(static_cast<KeyCode>(e.id));
            if (!keys_held_[i]) return true;
            if (keys_pressed_[i]) return false;  // held for at least one frame
            keys_held_[i] = false;
            keys_released_[i] = true;
            auto listeners = listeners_;
            for (InputListener* l : listeners) l->on_key(static_cast<KeyCode>(e.id), false);
            return true;
        }
        // Mouse buttons are seen by polling only; InputListener has no call for them.
        case K::MouseDown:
            if (mouse_held_[e.id]) return true;
            mouse_held_[e.id] = true;
            mouse_pressed_[e.id] = true;
            return true;
        case K::MouseUp:
            if (!mouse_held_[e.id]) return true;
            // As with keys, a release waits until the press has been shown for a frame.
            if (mouse_pressed_[e.id]) return false;
            mouse_held_[e.id] = false;
            mouse_released_[e.id] = true;
            return true;
        case K::MouseMove: {
            // Measured from the last known position, which carries over between frames, and summed
            // until begin_frame() sets it back to zero.
            mouse_delta_ += e.position - mouse_position_;
            mouse_position_ = e.position;
            auto listeners = listeners_;
            for (InputListener* l : listeners) l->on_mouse_move(e.position);
            return true;
        }
        case K::Wheel:
            wheel_ += e.value;
            return true;
        case K::Text: {
            text_ += e.text;
            auto listeners = listeners_;
            for (InputListener* l : listeners) l->on_text(e.text);
            return true;
        }
        case K::Acceleration:
            acceleration_ = e.vector;
            return true;
        case K::DeviceAxis:
            device_axes_[e.text] = e.value;
            return true;
        case K::DeviceButtonDown: {
            // The first press of a name creates its entry with no bits set.
            int& bits = device_buttons_[e.text];
            if (bits & kHeld) return true;
            bits |= kHeld | kPressed;
            return true;
        }
        case K::DeviceButtonUp: {
            auto it = device_buttons_.find(e.text);
            if (it == device_buttons_.end() || !(it->second & kHeld)) return true;
            if (it->second & kPressed) return false;
            it->second = (it->second & ~kHeld) | kReleased;
            return true;
        }
    }
    return true;
}

void InputState::notify_touch(const Touch& t) {
    Touch copy = t;  // the vector may grow while listeners run
    auto listeners = listeners_;
    for (InputListener* l : listeners) l->on_touch(copy);
}

/* FRAME */

void InputState::on_frame_begin(Engine&) {
    begin_frame();
}

// The order matters: old flags go first, then waiting events apply, then gestures move their
// fingers. The axes come last so that they follow keys pressed by the events just replayed.
void InputState::begin_frame() {
    // A second pass in the same frame would wipe presses that code has yet to read.
    if (frame_begun()) return;
    // Set before the replay below, because feed() would otherwise put each event straight back
    // into the queue.
    begun_frame_ = engine_.time_state().frame_count;
    const float dt = engine_.time_state().unscaled_delta_time;

    // Finished touches stayed visible for the frame in which they ended and are removed only now.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta_position = Vector2::zero();
        t.delta_time = dt;
    }
    began_now_.clear();
    std::fill(keys_pressed_.begin(), keys_pressed_.end(), false);
    std::fill(keys_released_.begin(), keys_released_.end(), false);
    for (int b = 0; b < 3; ++b) mouse_pressed_[b] = mouse_released_[b] = false;
    for (auto it = device_buttons_.begin(); it != device_buttons_.end();) {
        // Drops the one-frame bits: 3 becomes 1 and stays, while 4 becomes 0 and its entry is
        // erased. After the loop the map holds only buttons that are down.
        it->second &= kHeld;
        it = it->second ? std::next(it) : device_buttons_.erase(it);
    }
    mouse_delta_ = Vector2::zero();
    wheel_ = 0.0f;
    text_.clear();

    std::vector<Event> events;
    // Emptied by a swap before the loop, since feed() may add events to pending_ again while they
    // are replayed.
    events.swap(pending_);
    // Last frame's blocks must go first, or the waiting events would be held back by their own
    // channels. Replaying in order keeps each channel's sequence.
    blocked_.clear();
    for (auto& e : events) feed(std::move(e));

    advance_gestures();
    ease_axes(dt);
}

void InputState::advance_gestures() {
    const double now = engine_.time_state().unscaled_time;
    for (std::size_t i = 0; i < gestures_.size();) {
        Gesture& g = gestures_[i];
        const Touch* t = find_touch(g.finger);
        if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
            // The finger was lifted by something else or is gone, so the gesture ends. The index
            // stays, because the next gesture moves into this slot.
            gestures_.erase(gestures_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A gesture's clock starts in the frame its finger comes down.
        if (g.start < 0.0) {
            g.start = now;
            ++i;
            continue;
        }
        const double elapsed = now - g.start;
        // The small margin absorbs rounding in the clock. A finger lifts only after it has reached
        // its end point: a 0.25 s drag at 0.1 s frames is at 40% and 80%, arrives at 0.3 s and
        // lifts at 0.4 s.
        if (elapsed + 1e-9 >= g.seconds) {
            // The flag ends the gesture even if another event has moved the finger away since it
            // arrived. A tap starts at its end point and so lifts without an arrival move.
            if (g.arrived || t->position == g.to) {
                // Copied out first, because the erase invalidates g.
                int finger = g.finger;
                Vector2 to = g.to;
                gestures_.erase(gestures_.begin() + static_cast<std::ptrdiff_t>(i));
                touch_up(finger, to);
                continue;
            }
            // Set before the move: a listener called from touch_move() may start a gesture, and
            // growth of gestures_ would invalidate g.
            g.arrived = true;
            touch_move(g.finger, g.to);
        } else {
            // Elapsed time is below the duration here, so the duration is above zero and the
            // division is defined.
            float f = static_cast<float>(elapsed / g.seconds);
            touch_move(g.finger, Vector2::lerp(g.from, g.to, f));
        }
        ++i;
    }
}

void InputState::ease_axes(float dt) {
    for (const auto& a : kKeyAxes) {
        float target = key_axis_target(a.name);
        float& v = eased_[std::string(a.name)].value;
        if (target != 0.0f) {
            // Reversing starts again from zero: at 0.8 with target -1 and a step of 0.3, the axis
            // goes to -0.3 and not to 0.5.
            if (v != 0.0f && mathf::sign(v) != mathf::sign(target)) v = 0.0f;
            v = mathf::move_towards(v, target, kAxisSensitivity * dt);
        } else {
            v = mathf::move_towards(v, 0.0f, kAxisGravity * dt);
        }
    }
}

/* SCRIPTED GESTURES */

int InputState::free_finger() const {
    // Finds the lowest id that is not on the screen, not owned by a gesture and not waiting to
    // come down. The queue counts because a down fed before the frame begins is not in touches_
    // yet.
    for (int id = 0;; ++id) {
        bool used = find_touch(id) != nullptr;
        for (const auto& g : gestures_) used = used || g.finger == id;
        for (const auto& e : pending_)
            used = used || (e.kind == Event::Kind::TouchDown && e.id == id);
        if (!used) return id;
    }
}

int InputState::tap(const Vector2& position, int finger) {
    // With no distance and no duration the finger comes down in one frame and lifts in the next.
    return drag(position, position, 0.0, finger);
}

int InputState::hold(const Vector2& position, double seconds, int finger) {
    return drag(position, position, seconds, finger);
}

int InputState::drag(const Vector2& from, const Vector2& to, double seconds, int finger) {
    if (finger < 0) finger = free_finger();
    touch_down(finger, from);
    // If the frame has not begun, the down is only queued, and -1 tells advance_gestures() to
    // start the clock once it has been applied.
    double start = frame_begun() ? engine_.time_state().unscaled_time : -1.0;
    gestures_.push_back({finger, from, to, start, std::max(0.0, seconds), false});
    return finger;
}

/* THIS FRAME */

bool InputState::key_held(KeyCode key) const {
    return keys_held_[key_index(key)];
}
bool InputState::key_pressed(KeyCode key) const {
    return keys_pressed_[key_index(key)];
}
bool InputState::key_released(KeyCode key) const {
    return keys_released_[key_index(key)];
}
bool InputState::any_key_held() const {
    // Starts at slot 1, since slot 0 is shared by codes outside the range.
    return std::find(keys_held_.begin() + 1, keys_held_.end(), true) != keys_held_.end() ||
           mouse_held_[0] || mouse_held_[1] || mouse_held_[2];
}
bool InputState::any_key_pressed() const {
    return std::find(keys_pressed_.begin() + 1, keys_pressed_.end(), true) != keys_pressed_.end() ||
           mouse_pressed_[0] || mouse_pressed_[1] || mouse_pressed_[2];
}
bool InputState::mouse_held(int b) const {
    // The check comes first so that a bad number reads as not held and never reaches the array.
    return valid_mouse_button(b) && mouse_held_[b];
}
bool InputState::mouse_pressed(int b) const {
    return valid_mouse_button(b) && mouse_pressed_[b];
}
bool InputState::mouse_released(int b) const {
    return valid_mouse_button(b) && mouse_released_[b];
}

/* NAMED AXES AND BUTTONS */

bool InputState::warn_unknown(std::string_view what, std::string_view name) const {
    // Queries tend to repeat each frame, so a name is reported once. The prefix lets an axis and a
    // button of the same name each have their own warning.
    std::string key = std::string(what) + ":" + std::string(name);
    if (warned_.insert(key).second)
        Log::warning("Input: there is no " + std::string(what) + " named \"" + std::string(name) +
                     "\"");
    // Callers return this directly: false for a button, 0 for an axis.
    return false;
}

bool InputState::has_axis(std::string_view name) const {
    return key_axis(name) || is_controller_axis(name) || name == kMouseX || name == kMouseY ||
           name == kWheel;
}

float InputState::key_axis_target(std::string_view name) const {
    const KeyAxis* a = key_axis(name);
    if (!a) return 0.0f;
    float target = 0.0f;
    // Opposite directions held together cancel out to 0.
    if (key_held(a->positive) || key_held(a->alt_positive)) target += 1.0f;
    if (key_held(a->negative) || key_held(a->alt_negative)) target -= 1.0f;
    return target;
}

float InputState::axis(std::string_view name) const {
    // Mouse travel is scaled but not clamped: 30 pixels in a frame read as 3.
    if (name == kMouseX) return mouse_delta_.x * kMouseSensitivity;
    if (name == kMouseY) return mouse_delta_.y * kMouseSensitivity;
    if (name == kWheel) return wheel_ * kMouseSensitivity;
    if (!has_axis(name)) return warn_unknown("axis", name);
    float keys = 0.0f;
    if (key_axis(name)) {
        auto it = eased_.find(name);
        // Until the first ease_axes() there is no entry, and the keys count as 0.
        if (it != eased_.end()) keys = it->second.value;
    }
    auto dev = device_axes_.find(name);
    float device = dev == device_axes_.end() ? 0.0f : dev->second;
    // The stronger source wins and the two are never added: keys at 0.4 and a stick at -0.7 give
    // -0.7. A tie goes to the keys.
    return mathf::abs(keys) >= mathf::abs(device) ? keys : device;
}

float InputState::axis_raw(std::string_view name) const {
    if (name == kMouseX || name == kMouseY || name == kWheel) return axis(name);
    if (!has_axis(name)) return warn_unknown("axis", name);
    // Takes the keys' target of -1, 0 or 1 without the easing that axis() shows.
    float keys = key_axis_target(name);
    auto dev = device_axes_.find(name);
    float device = dev == device_axes_.end() ? 0.0f : dev->second;
    return mathf::abs(keys) >= mathf::abs(device) ? keys : device;
}

bool InputState::has_button(std::string_view name) const {
    return button_def(name) != nullptr;
}

bool InputState::button_held(std::string_view name) const {
    const ButtonDef* b = button_def(name);
    if (!b) return warn_unknown("button", name);
    auto dev = device_buttons_.find(name);
    return key_held(b->key) || (b->mouse >= 0 && mouse_held_[b->mouse]) ||
           (dev != device_buttons_.end() && (dev->second & kHeld));
}

bool InputState::button_pressed(std::string_view name) const {
    const ButtonDef* b = button_def(name);
    if (!b) return warn_unknown("button", name);
    auto dev = device_buttons_.find(name);
    // Sources are not merged: a mouse press while the key is already held counts as a new press.
    return key_pressed(b->key) || (b->mouse >= 0 && mouse_pressed_[b->mouse]) ||
           (dev != device_buttons_.end() && (dev->second & kPressed));
}

bool InputState::button_released(std::string_view name) const {
    const ButtonDef* b = button_def(name);
    if (!b) return warn_unknown("button", name);
    auto dev = device_buttons_.find(name);
    return key_released(b->key) || (b->mouse >= 0 && mouse_released_[b->mouse]) ||
           (dev != device_buttons_.end() && (dev->second & kReleased));
}

void InputState::add_listener(InputListener* listener) {
    // Adding a listener twice has no effect, so it is not told twice. The list holds plain
    // pointers without owning them, so a listener has to be removed before it is destroyed.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void InputState::remove_listener(InputListener* listener) {
    std::erase(listeners_, listener);
}

}  // namespace runtime
