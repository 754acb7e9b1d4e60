#pragma once

#include <string>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "weapons/DamagePack.h"

namespace runtime {
struct Template;
}

namespace Armament {

class ObjectPool;

// Hit points of an aircraft or target. Answers "ApplyDamage" (an integer
// from a crash, a DamagePack from projectiles); at 0 it plays its death
// effect, leaves the scene (or its pool) and sends "OnDead" to its object.
class DamageManager : public runtime::Component {
  public:
    runtime::Resource<runtime::Template> Effect;  // death explosion
    int HP = 100;
    runtime::Ref<ObjectPool> objPool;             // own pooling state, if pooled
    runtime::Ref<runtime::GameObject> LatestHit;  // owner of the last projectile that hit
    // Test runs only: hits cost nothing (set by the headless runner's option).
    bool Invulnerable = false;

    static constexpr const char* type_name = "Armament::DamageManager";
    static void describe(runtime::TypeBuilder<DamageManager>& t);

    void onCreate() override;

    virtual void ApplyDamage(int damage);
    virtual void ApplyDamage(DamagePack damage);
    // The death sequence alone.
    void Dead();

    // True once the death sequence has run for this life.
    bool dead() const { return HP <= 0; }

  private:
    // What dealt the latest damage: a projectile's name, or "crash" for the
    // integer damage of a collision. The kill event says what killed.
    std::string last_weapon_;
    bool in_pack_ = false;  // the integer damage being applied came in a DamagePack
};

}  // namespace Armament
