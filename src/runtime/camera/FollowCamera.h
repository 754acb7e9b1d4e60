#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Transform.h"
#include "runtime/math/Vector3.h"

namespace runtime {

// The automatic follow-camera rig: its object eases towards the target's
// position (moveSpeed per second as a fraction of the gap) and turns towards
// the target's heading (turnSpeed), banking with it when followTilt is set
// (rollSpeed). With followVelocity it looks where the target moves rather
// than where it points. Without a target it takes the object tagged
// "Player" when autoTargetPlayer is set.
class FollowCamera : public Component {
  public:
    enum class UpdateType { FixedUpdate, LateUpdate, ManualUpdate };

    Ref<Transform> target;
    bool autoTargetPlayer = true;
    UpdateType updateType = UpdateType::FixedUpdate;
    float moveSpeed = 3.0f;
    float turnSpeed = 1.0f;
    float rollSpeed = 0.2f;
    bool followVelocity = false;
    bool followTilt = true;

    static constexpr const char* type_name = "Camera::FollowCamera";
    static void describe(TypeBuilder<FollowCamera>& t);

    void set_target(Transform* t) { target.reset(t); }
    // One step of `dt` seconds (what the chosen update does by itself).
    void follow(float dt);

    void onStart() override;
    void onFixedUpdate() override;
    void onLateUpdate() override;

  private:
    void find_target();
    Vector3 last_target_position_;
    bool has_last_ = false;
    Transform* last_target_ = nullptr;
};

}  // namespace runtime
