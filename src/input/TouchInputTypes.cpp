#include "input/TouchInputTypes.h"

#include "input/CameraJoystick.h"
#include "input/SwipeInput.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_touch_input_types() {
    auto& r = runtime::Registry::global();
    r.add<CameraJoystick>("MAINCONTROLLER::CameraJoystick");
    r.add<SwipeInput>("MAINCONTROLLER::SwipeInput");
}

}  // namespace MAINCONTROLLER
