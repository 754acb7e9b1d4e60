#pragma once

#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"
#include "weapons/DamageManager.h"

namespace Armament {
class WeaponController;
}

namespace Stratoform {

// The flight model of every aircraft the game flies itself (computer pilots,
// and an aircraft under PlayerController): stick inputs or a point to fly to
// become a commanded attitude and speed imposed on the rigid body each
// physics step. It also holds the aircraft's hit points.
class FlightSystem : public Armament::DamageManager {
  public:
    float AccelerationSpeed = 0.5f;
    float Speed = 50.0f;
    float SpeedMax = 60.0f;
    float RotationSpeed = 10.0f;
    float SpeedTakeoff = 40.0f;
    float SpeedPitch = 2.0f;
    float SpeedRoll = 3.0f;
    float SpeedYaw = 1.0f;
    float DampingTarget = 10.0f;
    bool AutoPilot = false;
    float MoveSpeed = 0.0f;
    float VelocitySpeed = 0.0f;
    bool SimpleControl = false;
    bool FollowTarget = false;
    runtime::Vector3 PositionTarget;
    runtime::Ref<Armament::WeaponController> WeaponControl;
    runtime::Vector3 positionTarget;
    runtime::Quaternion mainRot = runtime::Quaternion::identity();
    float roll = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
    runtime::Vector2 LimitAxisControl = runtime::Vector2(2.0f, 1.0f);
    bool FixedX = false;
    bool FixedY = false;
    bool FixedZ = false;
    bool IsLanding = false;
    float gravityVelocity = 0.0f;
    float normalFlySpeed = 0.0f;
    float speedDelta = 0.0f;

    static constexpr const char* type_name = "Stratoform::FlightSystem";
    static void describe(runtime::TypeBuilder<FlightSystem>& t);

    void onStart() override;
    void onFixedUpdate() override;

    void AxisControl(runtime::Vector2 axis);
    void TurnControl(float turn);
    void SpeedUp(float delta);
    void SpeedUp();
    void Landing();

  private:
    // VelocitySpeed as a fraction of full flying speed (twice SpeedTakeoff), in [0, 1].
    float flySpeedFraction() const;
    // The auto-pilot's pursuit of PositionTarget for one physics step.
    void steerTowardTarget(float dt);
};

}  // namespace Stratoform
