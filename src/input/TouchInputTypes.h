#pragma once

namespace MAINCONTROLLER {

// Registers the touch and camera input components: the camera knob, the
// swipes and the first-person walk mode.
void register_touch_input_types();

}  // namespace MAINCONTROLLER
