/*
 * Registers the three kick settings with the type builder and remembers a camera with its field of
 * view; Setup given null stores zero instead.
 */
#include "input/FovKick.h"

#include "runtime/camera/Camera.h"

namespace MAINCONTROLLER {

void FovKick::describe(runtime::ValueTypeBuilder<FovKick>& t) {
    t.field("FOVIncrease", &FovKick::FOVIncrease);
    t.field("TimeToIncrease", &FovKick::TimeToIncrease);
    t.field("TimeToDecrease", &FovKick::TimeToDecrease);
}

void FovKick::Setup(runtime::Camera* camera) {
    Camera.reset(camera);
    originalFov = camera ? camera->fieldOfView : 0.0f;
}

}  // namespace MAINCONTROLLER
