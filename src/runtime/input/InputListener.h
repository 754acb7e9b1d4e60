#pragma once

#include <string_view>

#include "runtime/input/KeyCode.h"
#include "runtime/input/Touch.h"

namespace runtime {

// Told by the input state about each device change as it is applied, so
// pointer-driven services (the interface event system) see every press,
// move and release in order, whenever in the frame the change arrives.
class InputListener {
  public:
    virtual ~InputListener() = default;
    // A touch began, moved, ended or was cancelled; `touch` is its new state.
    virtual void on_touch(const Touch& /*touch*/) {}
    virtual void on_mouse_move(const Vector2& /*position*/) {}
    virtual void on_key(KeyCode /*key*/, bool /*down*/) {}
    virtual void on_text(std::string_view /*utf8*/) {}
};

}  // namespace runtime
