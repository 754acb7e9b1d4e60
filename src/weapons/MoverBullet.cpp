/*
 * Drives a shot in fixed steps and ends it through its ObjectPool, or by a delayed destroy when it
 * has none. The starting Speed is saved at creation and put back on each enable, so a reused copy
 * does not keep the speed it had built up.
 */
#include "weapons/MoverBullet.h"

#include <algorithm>

#include "runtime/Engine.h"
#include "runtime/Time.h"
#include "runtime/physics/Rigidbody.h"
#include "weapons/ObjectPool.h"

namespace Armament {

void MoverBullet::describe(runtime::TypeBuilder<MoverBullet>& t) {
    t.base<WeaponBase>();
    t.field("Lifetime", &MoverBullet::Lifetime);
    t.field("Speed", &MoverBullet::Speed);
    t.field("SpeedMax", &MoverBullet::SpeedMax);
    t.field("SpeedMult", &MoverBullet::SpeedMult);
    t.field("speedTemp", &MoverBullet::speedTemp);
}

void MoverBullet::onCreate() {
    speedTemp = Speed;
    if (!objectPool) objectPool = get_component<ObjectPool>();
    if (objectPool) objectPool->LifeTime = static_cast<float>(Lifetime);
}

void MoverBullet::onStart() {
    started_ = true;
    if (!objectPool) objectPool = get_component<ObjectPool>();
    if (Lifetime <= 0) return;
    if (objectPool) {
        objectPool->SetDestroy(static_cast<float>(Lifetime));
    } else {
        engine().destroy(&game_object(), Lifetime);
    }
}

void MoverBullet::onEnable() {
    // Needs onCreate to have run, since speedTemp is 0 until then.
    Speed = speedTemp;
    // The first timer is left to onStart; later enables restart it here for a reused copy.
    if (started_ && objectPool && Lifetime > 0)
        objectPool->SetDestroy(static_cast<float>(Lifetime));
}

void MoverBullet::onFixedUpdate() {
    auto* body = get_component<runtime::Rigidbody>();
    if (!body) return;
    if (!RigidbodyProjectile) {
        body->set_velocity(transform().forward() * Speed);
    } else if (body->velocity().sqr_magnitude() > 0.0f) {
        transform().set_forward(body->velocity());
    }
    const float dt = runtime::Time::delta_time();
    // With Speed 60, SpeedMult 10 and a 0.02 s step, the next speed is 60.2; min() stops it at
    // SpeedMax.
    if (Speed < SpeedMax) Speed = std::min(SpeedMax, Speed + SpeedMult * dt);
}

}  // namespace Armament
