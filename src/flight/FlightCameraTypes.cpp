/*
 * Adds the four camera component types to the global registry, each under a spelled-out name that
 * includes its namespace, which is MAINCONTROLLER for the orbit camera.
 */
#include "flight/FlightCameraTypes.h"

#include "flight/CameraController.h"
#include "flight/CameraOrbit.h"
#include "flight/CameraSway.h"
#include "flight/FlightView.h"
#include "runtime/Registry.h"

namespace Stratoform {

void register_flight_camera_types() {
    auto& r = runtime::Registry::global();
    r.add<FlightView>("Stratoform::FlightView");
    r.add<MAINCONTROLLER::CameraOrbit>("MAINCONTROLLER::CameraOrbit");
    r.add<CameraController>("Stratoform::CameraController");
    r.add<CameraSway>("Stratoform::CameraSway");
}

}  // namespace Stratoform
