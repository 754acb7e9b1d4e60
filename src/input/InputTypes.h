#pragma once

namespace runtime {
class Registry;
}

namespace MAINCONTROLLER {
// Registers the touch and camera input components with `r`: the camera knob,
// the swipes and the first-person walk mode.
void register_input_types(runtime::Registry& r);
}  // namespace MAINCONTROLLER
