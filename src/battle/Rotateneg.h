#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Routine.h"
#include "runtime/camera/FollowCamera.h"
#include "runtime/math/Quaternion.h"

namespace MAINCONTROLLER {

// On the player's jet: the turn-around. The jet swings to the opposite
// heading, level, for two seconds while the follow camera lags behind.
class Rotateneg : public runtime::Component {
  public:
    float tester = 0.0f;  // 1 while turning
    runtime::Ref<runtime::FollowCamera> autocam;
    float smooth = 5.0f;
    runtime::Quaternion targetRotation;

    static constexpr const char* type_name = "MAINCONTROLLER::Rotateneg";
    static void describe(runtime::TypeBuilder<Rotateneg>& t);

    void onStart() override;
    void onUpdate() override;

    void rotation();
    runtime::Routine Turn();

  private:
    void find_camera();
};

}  // namespace MAINCONTROLLER
