/*
 * Adds six input types to the registry the caller passes, components through add and the plain
 * structs they hold as settings through add_value, with no names given.
 */
#include "input/InputTypes.h"

#include "input/CameraJoystick.h"
#include "input/FirstPersonVRController.h"
#include "input/FovKick.h"
#include "input/HeadBob.h"
#include "input/MouseLookVR.h"
#include "input/SwipeInput.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_input_types(runtime::Registry& r) {
    r.add<CameraJoystick>();
    r.add<SwipeInput>();
    r.add_value<MouseLookVR>();
    r.add_value<FovKick>();
    r.add_value<HeadBob>();
    r.add<FirstPersonVRController>();
}

}  // namespace MAINCONTROLLER
