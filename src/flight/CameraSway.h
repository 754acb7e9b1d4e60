#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"

namespace Stratoform {

// Makes a camera mounted below a moving parent (the cockpit camera in its
// jet) sway with the parent's motion: it rises and sinks with the parent's
// climb, leads the parent's turns by the last step's change and circles its
// rest pose at a rate that follows the parent's speed. Nothing happens while
// its object has no parent.
class CameraSway : public runtime::Component {
  public:
    float SwaySensitivity = 10.0f;
    float parentMagnitude = 0.0f;
    runtime::Vector3 positionTemp;
    runtime::Quaternion rotationTemp;
    runtime::Vector3 parentPositionMagnitude;
    runtime::Vector3 parentPositionTemp;
    runtime::Vector3 parentRotationMagnitude;
    runtime::Quaternion parentRotationTemp;

    static constexpr const char* type_name = "Stratoform::CameraSway";
    static void describe(runtime::TypeBuilder<CameraSway>& t);

    void onCreate() override;
    void onFixedUpdate() override;
};

}  // namespace Stratoform
