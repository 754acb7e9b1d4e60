#pragma once

#include "runtime/Ref.h"
#include "runtime/math/Vector3.h"
#include "runtime/services/MarkerService.h"
#include "weapons/WeaponBase.h"

namespace Armament {

// Moves a guided missile: flies along its nose, turns toward its target,
// finds targets by itself with Seeker, and detonates half a second before
// its lifetime ends.
class MoverMissile : public WeaponBase {
  public:
    float Damping = 3.0f;
    float Speed = 80.0f;
    float SpeedMax = 80.0f;
    float SpeedMult = 1.0f;
    runtime::Vector3 Noise = runtime::Vector3(20.0f, 20.0f, 20.0f);
    float TargetLockDirection = 0.5f;
    int DistanceLock = 70;
    int DurationLock = 40;
    bool Seeker = false;
    float LifeTime = 5.0f;
    bool locked = false;
    int timetorock = 0;
    float timeCount = 0.0f;
    float speedTemp = 0.0f;
    runtime::Ref<runtime::MarkerService> offScreenArrow;

    static constexpr const char* type_name = "Armament::MoverMissile";
    static void describe(runtime::TypeBuilder<MoverMissile>& t);

    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onFixedUpdate() override;
    void onUpdate() override;

  private:
    void SearchTarget();
    void UpdateIncomingMarker();
    void ScheduleEnd();

    bool started_ = false;
};

}  // namespace Armament
