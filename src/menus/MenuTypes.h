#pragma once

namespace MAINCONTROLLER {

// Registers the menu scene's managers and records, its layout and turntable components,
// and the way back to the hangar.
void register_menu_types();

}  // namespace MAINCONTROLLER
