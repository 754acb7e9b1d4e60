#pragma once

namespace runtime {

class Registry;

// Registers the input component types ("Input::Joystick", "Input::TiltInput",
// "Input::MobileControlRig", "Input::TouchButton") with `r`.
void register_input_types(Registry& r);

}  // namespace runtime
