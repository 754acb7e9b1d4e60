#pragma once

namespace runtime {

class ScriptPlayer;

// Adds the device actions of headless scripts to a script player: "tap",
// "hold", "drag", "key", "tilt", "axis", "button", "mouse", "type",
// "press_gui", "screen" and "app_pause" (see README.md beside this file).
void register_input_script_actions(ScriptPlayer& player);

}  // namespace runtime
