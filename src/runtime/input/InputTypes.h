#pragma once

namespace runtime {

// Registers the input component types ("Input::Joystick", "Input::TiltInput",
// "Input::MobileControlRig", "Input::TouchButton"). Safe to call again.
void register_input_types();

}  // namespace runtime
