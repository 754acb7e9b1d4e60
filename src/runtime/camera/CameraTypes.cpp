/*
 * Adds the camera component types to the registry it is given, Camera first.
 */
#include "runtime/camera/CameraTypes.h"

#include "runtime/Registry.h"
#include "runtime/camera/Camera.h"
#include "runtime/camera/FollowCamera.h"

namespace runtime {

void register_camera_types(Registry& r) {
    r.add<Camera>();
    r.add<FollowCamera>();
}

}  // namespace runtime
