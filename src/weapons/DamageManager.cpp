/*
 * Takes damage off an object's hit points and runs its death. Both forms of ApplyDamage end in the
 * integer one, which calls Dead when HP reaches 0 or less. Dead spawns the effect, emits the kill
 * event, gives up the object and sends OnDead last, so handlers such as EnemyDead run after the
 * release or destroy call.
 */
#include "weapons/DamageManager.h"

#include <nlohmann/json.hpp>

#include "runtime/Engine.h"
#include "runtime/EventLog.h"
#include "runtime/GameObject.h"
#include "runtime/Transform.h"
#include "runtime/physics/Rigidbody.h"
#include "weapons/ObjectPool.h"
#include "weapons/WeaponSystem.h"

namespace Armament {

void DamageManager::describe(runtime::TypeBuilder<DamageManager>& t) {
    t.field("Effect", &DamageManager::Effect);
    t.field("HP", &DamageManager::HP);
    t.field("LatestHit", &DamageManager::LatestHit);
    // The cast picks one overload; both share the name, so a message is matched by its argument.
    t.operation("ApplyDamage",
                static_cast<void (DamageManager::*)(int)>(&DamageManager::ApplyDamage));
    t.operation("ApplyDamage",
                static_cast<void (DamageManager::*)(DamagePack)>(&DamageManager::ApplyDamage));
    t.operation("Dead", &DamageManager::Dead);
}

void DamageManager::onCreate() {
    if (!objPool) objPool = get_component<ObjectPool>();
}

void DamageManager::ApplyDamage(int damage) {
    // A holder that has died reacts to nothing more: later hits of the same
    // frame (an explosion touching several colliders) must not kill twice.
    if (HP <= 0 || Invulnerable) return;
    // Damage outside a pack counts as a crash. LatestHit stays as it was, so the kill event still
    // names the last shooter, if there was one.
    if (!in_pack_) last_weapon_ = "crash";
    HP -= damage;
    if (HP > 0) return;
    Dead();
}

void DamageManager::ApplyDamage(DamagePack damage) {
    if (HP <= 0) return;
    LatestHit = damage.Owner;
    last_weapon_ = damage.Weapon;
    // Tells the integer overload to keep the weapon name just stored instead of writing "crash"
    // over it.
    in_pack_ = true;
    ApplyDamage(static_cast<int>(damage.Damage));
    in_pack_ = false;
}

void DamageManager::Dead() {
    runtime::Engine& e = engine();
    if (Effect) {
        runtime::GameObject* effect =
            WeaponSystem::Spawn(Effect, transform().position(), transform().rotation());
        auto* from = get_component<runtime::Rigidbody>();
        auto* to = effect ? effect->get_component<runtime::Rigidbody>() : nullptr;
        // VelocityChange ignores mass, so the effect drifts on at the speed the object had.
        if (from && to) to->add_force(from->velocity(), runtime::ForceMode::VelocityChange);
    }
    runtime::GameObject& self = game_object();
    e.emit("kill",
           {{"object", self.name()},
            {"tag", self.tag()},
            {"by", LatestHit ? runtime::event_json(LatestHit->name()) : runtime::event_json()},
            {"weapon",
             last_weapon_.empty() ? runtime::event_json() : runtime::event_json(last_weapon_)}});
    // Looked up again because the pooling state may have been added after onCreate; without it a
    // pooled object would be destroyed.
    if (!objPool) objPool = get_component<ObjectPool>();
    if (ObjectPool* pool = objPool.get()) {
        pool->Release();
    } else {
        e.destroy(&self);
    }
    self.send_message("OnDead");
}

}  // namespace Armament
