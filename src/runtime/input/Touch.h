#pragma once

#include "runtime/math/Vector2.h"

namespace runtime {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* to_string(TouchPhase phase);

// One finger on the screen as seen in this frame. Positions are pixels from
// the bottom-left corner of the screen.
struct Touch {
    int finger_id = 0;
    Vector2 position;
    // Movement since the previous frame, in pixels.
    Vector2 delta_position;
    TouchPhase phase = TouchPhase::Began;
    // Seconds since the previous frame.
    float delta_time = 0.0f;
};

}  // namespace runtime
