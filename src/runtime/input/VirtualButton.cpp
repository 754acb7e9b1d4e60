/*
 * Keeps a held flag and stamps the frame of each press and release; the queries compare stamps
 * with the current frame, so nothing needs resetting between frames.
 */
#include "runtime/input/VirtualButton.h"

#include "runtime/Engine.h"

namespace runtime {

namespace {
std::uint64_t frame_tag() {
    Engine* e = Engine::current_or_null();
    return e ? e->time_state().frame_count + 1 : 1;
}
}  // namespace

void VirtualButton::press() {
    // A repeated press keeps the first stamp, so "down" is not reported again.
    if (held_) return;
    held_ = true;
    pressed_frame_ = frame_tag();
}

void VirtualButton::release() {
    if (!held_) return;
    held_ = false;
    released_frame_ = frame_tag();
}

bool VirtualButton::pressed_this_frame() const {
    return pressed_frame_ == frame_tag();
}
bool VirtualButton::released_this_frame() const {
    return released_frame_ == frame_tag();
}

}  // namespace runtime
