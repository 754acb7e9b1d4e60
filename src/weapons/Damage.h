#pragma once

#include <string>

#include "runtime/Ref.h"
#include "weapons/DamageBase.h"

namespace MAINCONTROLLER {
struct ServerLoadedData;
}

namespace Armament {

class MoverMissile;

// The damage part of a projectile: a direct hit on contact, or area damage
// when it detonates (on contact, by its timer, or by its missile mover).
class Damage : public DamageBase {
  public:
    bool playermissile = false;
    bool playerbomb = false;
    bool Explosive = false;
    float DamageRadius = 20.0f;
    float ExplosionRadius = 20.0f;
    float ExplosionForce = 1000.0f;
    bool HitedActive = true;
    float TimeActive = 0.0f;
    std::string launchedby;
    float timetemp = 0.0f;
    runtime::Ref<ObjectPool> objPool;
    runtime::Ref<MoverMissile> movermissile;

    static constexpr const char* type_name = "Armament::Damage";
    static void describe(runtime::TypeBuilder<Damage>& t);

    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onCollisionEnter(const runtime::Collision& collision) override;

    // Detonate now.
    void Active();

    // The cloud manager's profile, or none (a battle started on its own):
    // then fitted items never count as owned.
    static const MAINCONTROLLER::ServerLoadedData* CloudProfile();

  private:
    bool waiting_in_pool() const;
    void AreaDamage();
    void AddFittedItemBonus();
    void AddEffectBonus();

    bool spent_ = false;  // detonated this use: a contact and the timer may meet in one frame
};

}  // namespace Armament
