#pragma once

namespace Stratoform {

// Registers the flight cameras: the chase camera, the orbit camera and its
// switch, and the camera sway.
void register_flight_camera_types();

}  // namespace Stratoform
