#include "runtime/camera/CameraTypes.h"

#include "runtime/Registry.h"
#include "runtime/camera/Camera.h"
#include "runtime/camera/FollowCamera.h"

namespace runtime {

void register_camera_types() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto& r = Registry::global();
    r.add<Camera>("Camera::Camera");
    r.add<FollowCamera>("Camera::FollowCamera");
}

}  // namespace runtime
