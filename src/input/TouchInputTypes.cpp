/*
 * Adds the input types to the global registry under names written out here. For the types whose
 * type_name is declared alongside, the string repeats that constant, so renaming one means
 * changing both.
 */
#include "input/TouchInputTypes.h"

#include "input/CameraJoystick.h"
#include "input/FirstPersonVRController.h"
#include "input/FovKick.h"
#include "input/HeadBob.h"
#include "input/MouseLookVR.h"
#include "input/SwipeInput.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_touch_input_types() {
    auto& r = runtime::Registry::global();
    r.add<CameraJoystick>("MAINCONTROLLER::CameraJoystick");
    r.add<SwipeInput>("MAINCONTROLLER::SwipeInput");
    r.add_value<MouseLookVR>("MAINCONTROLLER::MouseLookVR");
    r.add_value<FovKick>("MAINCONTROLLER::FovKick");
    r.add_value<HeadBob>("MAINCONTROLLER::HeadBob");
    r.add<FirstPersonVRController>("MAINCONTROLLER::FirstPersonVRController");
}

}  // namespace MAINCONTROLLER
