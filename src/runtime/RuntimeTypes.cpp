/*
 * Fills the registry by adding Animator directly and passing the same registry to one registration
 * function per subfolder, so a further folder's types become known once its function is called
 * here too.
 */
#include "runtime/RuntimeTypes.h"

#include "runtime/Animator.h"
#include "runtime/Registry.h"
#include "runtime/audio/AudioTypes.h"
#include "runtime/camera/CameraTypes.h"
#include "runtime/graphics/GraphicsTypes.h"
#include "runtime/input/InputTypes.h"
#include "runtime/physics/PhysicsTypes.h"
#include "runtime/services/ServicesTypes.h"
#include "runtime/ui/UiTypes.h"

namespace runtime {

void register_runtime_types(Registry& r) {
    r.add<Animator>();
    register_ui_types(r);
    register_input_types(r);
    register_camera_types(r);
    register_audio_types(r);
    register_physics_types(r);
    register_graphics_types(r);
    register_services_types(r);
}

}  // namespace runtime
