/*
 * Carries a projectile from launch to detonation. onCreate and onStart raise its damage by the
 * player's stored upgrades, onEnable restarts the timer, and then a contact or the timer leads to
 * Active. Active spawns the effect, deals area damage if Explosive, and removes the object last,
 * since the earlier steps read its transform. Contact and timer share spent_, so one use detonates
 * once, and both do nothing while the object waits in its pool.
 */
#include "weapons/Damage.h"

#include <vector>

#include "profile/CloudManager.h"
#include "profile/DataObject.h"
#include "profile/ServerLoadedData.h"
#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Collision.h"
#include "runtime/physics/Physics.h"
#include "runtime/services/MarkerService.h"
#include "weapons/DamagePack.h"
#include "weapons/MoverMissile.h"
#include "weapons/ObjectPool.h"
#include "weapons/WeaponSystem.h"

namespace Armament {

void Damage::describe(runtime::TypeBuilder<Damage>& t) {
    t.base<DamageBase>();
    t.field("playermissile", &Damage::playermissile);
    t.field("playerbomb", &Damage::playerbomb);
    t.field("Explosive", &Damage::Explosive);
    t.field("DamageRadius", &Damage::DamageRadius);
    t.field("ExplosionRadius", &Damage::ExplosionRadius);
    t.field("ExplosionForce", &Damage::ExplosionForce);
    t.field("HitedActive", &Damage::HitedActive);
    t.field("TimeActive", &Damage::TimeActive);
    t.field("launchedby", &Damage::launchedby);
    t.field("timetemp", &Damage::timetemp);
    t.field("objPool", &Damage::objPool);
    t.field("movermissile", &Damage::movermissile);
    t.operation("Active", &Damage::Active);
}

const MAINCONTROLLER::ServerLoadedData* Damage::CloudProfile() {
    const auto& cloud = MAINCONTROLLER::CloudManager::CM;
    return cloud ? &cloud->serverLoadedData : nullptr;
}

void Damage::onCreate() {
    // The base call fills objectPool; objPool is this class's own reference to the pooling state,
    // and waiting_in_pool reads that one.
    DamageBase::onCreate();
    if (!objPool) objPool = get_component<ObjectPool>();
    if (!movermissile) movermissile = get_component<MoverMissile>();
    AddFittedItemBonus();
}

void Damage::onEnable() {
    timetemp = static_cast<float>(runtime::Time::time());
    // A reused projectile must be able to detonate again; with spent_ still true, Active would
    // return at once.
    spent_ = false;
}

void Damage::onStart() {
    // The pool manager may have added the pooling state after creation.
    if (!objPool) objPool = get_component<ObjectPool>();
    if (!objectPool) objectPool = objPool;
    // If the owner has a collider on its own object, the time limit counts from this first run and
    // not from the enabling.
    if (Owner && Owner->get_component<runtime::Collider>())
        timetemp = static_cast<float>(runtime::Time::time());
    AddEffectBonus();
}

void Damage::AddFittedItemBonus() {
    if (!playermissile && !playerbomb) return;
    if (!engine().store() || !MAINCONTROLLER::DataObject::DO) return;
    const MAINCONTROLLER::ServerLoadedData* cloud = CloudProfile();
    if (!cloud) return;
    int aircraft = MAINCONTROLLER::DataObject::DO->dataobject.player.aircraft;
    if (playermissile) {
        int i = MAINCONTROLLER::Stored::get_int(MAINCONTROLLER::keys::MissileID(aircraft), 0);
        // The stored index counts only if the profile owns that item. Index 0 adds 6 and index 2
        // adds 6 * 2 + 6 = 18, turning a base of 20 into 38. The member is written
        // DamageBase::Damage because plain Damage names this class here.
        if (MAINCONTROLLER::ServerLoadedData::owns(cloud->missiledata, i))
            DamageBase::Damage += 6 * i + 6;
    }
    if (playerbomb) {
        int i = MAINCONTROLLER::Stored::get_int(MAINCONTROLLER::keys::AgmID(aircraft), 0);
        if (MAINCONTROLLER::ServerLoadedData::owns(cloud->agmdata, i))
            DamageBase::Damage += 6 * i + 6;
    }
}

void Damage::AddEffectBonus() {
    if (launchedby.empty() || !engine().store()) return;
    using MAINCONTROLLER::Stored;
    namespace keys = MAINCONTROLLER::keys;
    // The launcher's name picks one stored value, worth 5 points a step, so a value of 3 adds 15.
    // Other names add nothing.
    if (launchedby == "player_canon") {
        DamageBase::Damage += 5 * Stored::get(keys::canoneffect);
    } else if (launchedby == "player_rocket") {
        DamageBase::Damage += 5 * Stored::get(keys::rocketeffect);
    } else if (launchedby == "player_agm") {
        DamageBase::Damage += 5 * Stored::get(keys::agmeffect);
    }
}

bool Damage::waiting_in_pool() const {
    // Without a pool manager the pooling state is ignored and the object counts as live.
    return objPool && !objPool->Active && WeaponSystem::Pool;
}

void Damage::onUpdate() {
    if (waiting_in_pool()) return;
    // A contact projectile with no time set has no timer. With HitedActive false, the same zero
    // detonates it on its first live update.
    if (HitedActive && TimeActive <= 0.0f) return;
    // With timetemp 12 and TimeActive 3, this fires on the first update at or after 15.
    if (runtime::Time::time() >= static_cast<double>(timetemp) + TimeActive) Active();
}

void Damage::onCollisionEnter(const runtime::Collision& collision) {
    if (waiting_in_pool() || spent_) return;
    if (!HitedActive) return;
    runtime::GameObject* other = ObjectHit(collision);
    // DoDamageCheck must come first, as it rejects the null that other->tag() could not take. An
    // object sharing the projectile's own tag does not set it off.
    if (!DoDamageCheck(other) || other->tag() == tag()) return;
    // An explosive leaves the damage to AreaDamage, so the object touched is not charged twice.
    if (!Explosive)
        other->send_message("ApplyDamage",
                            DamagePack(DamageBase::Damage, Owner.get(), game_object().name()));
    Active();
}

void Damage::Active() {
    if (spent_) return;
    // Set before the spawn and the messages, so that a call to Active arriving during them returns
    // at once.
    spent_ = true;
    if (Effect) WeaponSystem::Spawn(Effect, transform().position(), transform().rotation(), 3.0f);
    runtime::Log::debug("Activate effect ");
    if (Explosive) AreaDamage();
    WeaponSystem::Remove(game_object());
}

void Damage::AreaDamage() {
    const runtime::Vector3 centre = transform().position();
    std::vector<runtime::Ref<runtime::Collider>> near;
    // ExplosionRadius only decides whether the missile's marker goes; the damage uses the second
    // query, with DamageRadius.
    if (runtime::Physics::overlap_sphere(centre, ExplosionRadius, near) > 0) {
        MoverMissile* mover = movermissile.get();
        if (mover && mover->offScreenArrow) mover->offScreenArrow->RemoveIndicator(transform());
    }
    runtime::Physics::overlap_sphere(centre, DamageRadius, near);
    runtime::GameObject* owner = Owner.get();
    for (const auto& collider : near) {
        if (!collider) continue;
        runtime::GameObject* object = ObjectHit(*collider);
        // The list holds colliders, so an object with two of them in reach is messaged twice: 40
        // points at a Damage of 20.
        if (!DoDamageCheck(object) || (owner && object == owner)) continue;
        object->send_message("ApplyDamage",
                             DamagePack(DamageBase::Damage, owner, game_object().name()));
        runtime::Log::debug("Send message");
    }
}

}  // namespace Armament
