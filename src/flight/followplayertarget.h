#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/math/Vector3.h"

namespace runtime {
class Transform;
}

namespace Stratoform {

// Keeps an object near the player's jet (an effect that travels with it),
// eased by smooth damping on every tenth frame; with no jet in the scene the
// object waits at its parking point `source`.
class followplayertarget : public runtime::Component {
  public:
    runtime::Ref<runtime::GameObject> thetarget;
    runtime::Ref<runtime::Transform> target;  // kept for the scenes; not read
    float smoothTime = 0.3f;
    runtime::Vector3 velocity;
    runtime::Vector3 source{912.0f, 18748.0f, 875.0f};

    static constexpr const char* type_name = "Stratoform::followplayertarget";
    static void describe(runtime::TypeBuilder<followplayertarget>& t);

    void onUpdate() override;
};

}  // namespace Stratoform
