#pragma once

#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/math/Vector2.h"

namespace runtime {

// What an interface element is told about a pointer (a finger, or the mouse
// for hovering): where it is in screen pixels from the bottom-left, how far
// it moved since the last event, where it went down.
struct PointerEvent {
    // The finger id; -1 for the mouse.
    int pointer_id = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 press_position;
    // The topmost object under the pointer when the event was made.
    Ref<GameObject> hovered;
    bool dragging = false;
    float scroll = 0.0f;
};

}  // namespace runtime
