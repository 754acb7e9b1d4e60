#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/Routine.h"
#include "runtime/math/Vector3.h"

namespace Stratoform {

// Makes an anti-aircraft gun wobble around its rest angles: a new random
// goal within jitterAngleMax on each axis jitterRefreshRate times a second,
// approached at jitterSpeed degrees per second.
class AAJitterDirection : public runtime::Component {
  public:
    float jitterSpeed = 90.0f;        // degrees per second
    float jitterAngleMax = 5.0f;      // degrees
    float jitterRefreshRate = 15.0f;  // goals per second
    runtime::Vector3 startingEulers;
    runtime::Vector3 newJitterRot;
    runtime::Vector3 jitterRot;

    static constexpr const char* type_name = "Stratoform::AAJitterDirection";
    static void describe(runtime::TypeBuilder<AAJitterDirection>& t);

    void onStart() override;
    void onUpdate() override;

    // Draws a new goal, forever.
    runtime::Routine Jitter();
};

}  // namespace Stratoform
