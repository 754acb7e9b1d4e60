/*
 * Fires one ray per life of the shot, from onStart on the first life and from onUpdate on a pooled
 * reuse. Fire then sets AimPoint, spawns the effect, sends the damage and draws the trail. It
 * reads Owner and TargetTag, so it has to run after the launcher has filled them in.
 */
#include "weapons/RayShoot.h"

#include "runtime/Engine.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/RaycastHit.h"
#include "weapons/DamagePack.h"
#include "weapons/ObjectPool.h"
#include "weapons/WeaponSystem.h"

namespace Armament {

void RayShoot::describe(runtime::TypeBuilder<RayShoot>& t) {
    t.base<DamageBase>();
    t.field("Range", &RayShoot::Range);
    t.field("AimPoint", &RayShoot::AimPoint);
    t.field("Explosion", &RayShoot::Explosion);
    t.field("LifeTime", &RayShoot::LifeTime);
    t.field("Trail", &RayShoot::Trail);
}

// The first enable finds started_ false and leaves the shot to onStart, so a new copy does not
// fire twice.
void RayShoot::onEnable() {
    if (started_) pending_ = true;
}

void RayShoot::onStart() {
    started_ = true;
    if (!objectPool) objectPool = get_component<ObjectPool>();
    if (!Trail) Trail = get_component<runtime::LineRenderer>();
    if (objectPool) {
        objectPool->SetDestroy(LifeTime);
    } else {
        engine().destroy(&game_object(), LifeTime);
    }
    Fire();
}

void RayShoot::onUpdate() {
    if (!pending_) return;
    pending_ = false;
    // The lifetime restarts here because onStart does not run again for a reused copy.
    if (objectPool) objectPool->SetDestroy(LifeTime);
    Fire();
}

void RayShoot::Fire() {
    runtime::GameObject* owner = Owner.get();
    if (owner) IgnoreSelf(owner);
    const runtime::Vector3 origin = transform().position();
    const runtime::Vector3 forward = transform().forward();
    runtime::RaycastHit hit;
    bool hit_something = false;
    // The ray starts inside the owner's own box: step past the owner's hits.
    runtime::Vector3 from = origin;
    float left = static_cast<float>(Range);
    // After four owner hits in a row the shot counts as a miss.
    for (int tries = 0; tries < 4; ++tries) {
        if (!runtime::Physics::raycast(from, forward, hit, left)) break;
        runtime::GameObject* object = hit.game_object();
        if (owner && object &&
            (object == owner || object->is_child_of(owner->root()) || object == &owner->root())) {
            // The 0.01 step keeps the next ray off the same surface. With Range 10000 and an owner
            // hit at 2, 9997.99 is left, so total reach stays Range.
            left -= hit.distance + 0.01f;
            from = hit.point + forward * 0.01f;
            if (left <= 0.0f) break;
            continue;
        }
        hit_something = true;
        break;
    }
    AimPoint = hit_something ? hit.point : origin + forward * static_cast<float>(Range);
    if (Explosion) {
        runtime::GameObject* effect =
            WeaponSystem::Spawn(Explosion, AimPoint, transform().rotation());
        if (auto* carrier = effect ? effect->get_component<DamageBase>() : nullptr)
            carrier->TargetTag = TargetTag;
    }
    if (hit_something) {
        if (runtime::GameObject* object = ObjectHit(*hit.collider))
            object->send_message("ApplyDamage", DamagePack(Damage, owner, game_object().name()));
    }
    if (runtime::LineRenderer* trail = Trail.get()) {
        // Both points are world positions, so the line must not apply its own transform to them.
        trail->useWorldSpace = true;
        trail->set_positions({origin, AimPoint});
    }
}

}  // namespace Armament
