#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace runtime {
class Transform;
}

namespace Stratoform {

// Steers a warship (or a bomber) toward the battle centre at a slow turn
// rate while it moves ahead at `speed`, so it circles in on the centre.
// It turns in the horizontal plane only: a ship stays on the sea and a
// bomber at its height.
class battleship_controller : public runtime::Component {
  public:
    float speed = 40.0f;  // units per second
    runtime::Ref<runtime::Transform> mytransform;
    runtime::Ref<runtime::Transform> target;  // "Kit SCENE/CenterOfBattle"
    float random = 0.0f;

    // Radians per second the heading turns at most.
    static constexpr float kTurnRate = 0.2f;

    static constexpr const char* type_name = "Stratoform::battleship_controller";
    static void describe(runtime::TypeBuilder<battleship_controller>& t);

    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;
};

}  // namespace Stratoform
