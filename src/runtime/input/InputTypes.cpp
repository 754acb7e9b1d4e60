#include "runtime/input/InputTypes.h"

#include "runtime/Registry.h"
#include "runtime/input/Joystick.h"
#include "runtime/input/MobileControlRig.h"
#include "runtime/input/TiltInput.h"
#include "runtime/input/TouchButton.h"

namespace runtime {

void register_input_types() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto& r = Registry::global();
    r.add<Joystick>("Input::Joystick");
    r.add<TiltInput>("Input::TiltInput");
    r.add<MobileControlRig>("Input::MobileControlRig");
    r.add<TouchButton>("Input::TouchButton");
}

}  // namespace runtime
