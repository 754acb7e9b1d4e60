/*
 * Adds the input component types to the registry passed in, one add call per type, and keeps no
 * state itself.
 */
#include "runtime/input/InputTypes.h"

#include "runtime/Registry.h"
#include "runtime/input/Joystick.h"
#include "runtime/input/MobileControlRig.h"
#include "runtime/input/TiltInput.h"
#include "runtime/input/TouchButton.h"

namespace runtime {

void register_input_types(Registry& r) {
    r.add<Joystick>();
    r.add<TiltInput>();
    r.add<MobileControlRig>();
    r.add<TouchButton>();
}

}  // namespace runtime
