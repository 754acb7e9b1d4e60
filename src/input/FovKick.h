#pragma once

#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace runtime {
class Camera;
}

namespace MAINCONTROLLER {

// The walker's field-of-view kick, set up with the camera (its resting
// field of view noted). The walk mode keeps one gait while it runs, so the
// kick that a change between walking and running would give never comes.
struct FovKick {
    float FOVIncrease = 3.0f;     // degrees
    float TimeToIncrease = 1.0f;  // seconds
    float TimeToDecrease = 1.0f;  // seconds

    static constexpr const char* type_name = "MAINCONTROLLER::FovKick";
    static void describe(runtime::ValueTypeBuilder<FovKick>& t);

    void Setup(runtime::Camera* camera);

    runtime::Ref<runtime::Camera> Camera;
    float originalFov = 0.0f;
};

}  // namespace MAINCONTROLLER
