#pragma once

#include "weapons/WeaponBase.h"

namespace Armament {

// Moves a straight shot: a set speed along its nose (or, force-launched,
// physics moves it and it turns to face its flight), for Lifetime seconds.
class MoverBullet : public WeaponBase {
  public:
    int Lifetime = 0;  // seconds
    float Speed = 80.0f;
    float SpeedMax = 80.0f;
    float SpeedMult = 1.0f;
    float speedTemp = 0.0f;

    static constexpr const char* type_name = "Armament::MoverBullet";
    static void describe(runtime::TypeBuilder<MoverBullet>& t);

    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onFixedUpdate() override;

  private:
    bool started_ = false;
};

}  // namespace Armament
