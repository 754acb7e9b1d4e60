#pragma once

namespace MAINCONTROLLER {

// Registers the hangar camera, its screen views and the small menu
// components (customlogo, SLIDER). The orbit camera they build on is
// registered with the flight cameras first.
void register_menu_camera_types();

}  // namespace MAINCONTROLLER
