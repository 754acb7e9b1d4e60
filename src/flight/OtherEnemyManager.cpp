/*
 * Takes damage for a target until its hit points run out, then runs the death sequence once for
 * that last hit. onStart looks up the battle manager and the marker service by object name, and
 * Dead later reports the loss to both. How the object leaves the scene depends first on whether it
 * has a pool and only then on genre. A battleship leaves late, through a routine, while the rest
 * of its death is handled at once.
 */
#include "flight/OtherEnemyManager.h"

#include <nlohmann/json.hpp>

#include "battle/GAME_MANAGER.h"
#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/services/MarkerService.h"
#include "weapons/ObjectPool.h"
#include "weapons/WeaponSystem.h"

namespace Stratoform {

void OtherEnemyManager::describe(runtime::TypeBuilder<OtherEnemyManager>& t) {
    t.base<Armament::DamageManager>();
    t.field("range", &OtherEnemyManager::range);
    t.field("offScreenArrow", &OtherEnemyManager::offScreenArrow);
    t.field("gamemanager", &OtherEnemyManager::gamemanager);
    t.field("genre", &OtherEnemyManager::genre);
    t.operation("Dead", &OtherEnemyManager::Dead);
    t.routine("BattleshipDeath", &OtherEnemyManager::BattleshipDeath);
}

void OtherEnemyManager::onStart() {
    // When the named object exists, its lookup result replaces the reference even if the component
    // is missing, so later uses check for null.
    if (runtime::GameObject* holder = engine().find("GameManager"))
        gamemanager = holder->get_component<MAINCONTROLLER::GAME_MANAGER>();
    if (runtime::GameObject* radar = engine().find("RadarManager"))
        offScreenArrow = radar->get_component<runtime::MarkerService>();
    if (has_marker() && offScreenArrow) offScreenArrow->AddIndicator(transform(), 0);
}

void OtherEnemyManager::onUpdate() {
    // A tester's key: every target takes a hit.
    if (runtime::Input::get_key_down(runtime::KeyCode::F)) {
        runtime::Log::info("HIT");
        ApplyDamage(50);
    }
}

void OtherEnemyManager::ApplyDamage(int damage) {
    // Hits on a target already at zero or below are dropped, so a sinking battleship cannot die a
    // second time from damage. With HP 30, a hit of 50 leaves -20 and calls Dead; the next hit
    // returns here.
    if (HP <= 0 || Invulnerable) return;
    HP -= damage;
    if (HP <= 0) Dead();
}

void OtherEnemyManager::Dead() {
    runtime::Engine& e = engine();
    runtime::GameObject& self = game_object();
    if (Effect) {
        runtime::GameObject* effect =
            Armament::WeaponSystem::Spawn(Effect, transform().position(), transform().rotation());
        auto* from = get_component<runtime::Rigidbody>();
        auto* to = effect ? effect->get_component<runtime::Rigidbody>() : nullptr;
        // VelocityChange ignores mass, so the effect gains the target's own velocity and keeps
        // moving with it.
        if (from && to) to->add_force(from->velocity(), runtime::ForceMode::VelocityChange);
    }
    e.emit("kill",
           {{"object", self.name()},
            {"tag", self.tag()},
            {"by", LatestHit ? runtime::event_json(LatestHit->name()) : runtime::event_json()},
            {"genre", genre}});
    // The pool wins over genre: a pooled object is released for reuse, even a battleship, which
    // then does not sink.
    if (!objPool) objPool = get_component<Armament::ObjectPool>();
    if (Armament::ObjectPool* pool = objPool.get()) {
        pool->Release();
    } else if (genre != "battleship") {
        e.destroy(&self);
    } else {
        // Returns at the routine's first wait, so the marker and the kill count below do not wait
        // for the hull to sink.
        start_routine("BattleshipDeath");
    }
    self.send_message("OnDead");
    if (gamemanager) gamemanager->Addkilled();
    if (has_marker() && offScreenArrow) offScreenArrow->RemoveIndicator(transform());
    if (wins_battle()) {
        // The win is stored before gameover() runs; without a store the battle still ends.
        if (e.store()) MAINCONTROLLER::Stored::set(MAINCONTROLLER::keys::win, 1);
        if (gamemanager) gamemanager->gameover();
    }
}

runtime::Routine OtherEnemyManager::BattleshipDeath() {
    if (auto* body = get_component<runtime::Rigidbody>()) {
        // Gravity moves a body only when it is not kinematic, so both settings are needed for the
        // hull to fall.
        body->useGravity = true;
        body->isKinematic = false;
    }
    // The hull would come to rest on the sea's collider: it sinks through.
    for (runtime::Collider* c : game_object().get_components_in_children<runtime::Collider>())
        c->set_enabled(false);
    co_await runtime::wait_seconds(kSinkSeconds);
    engine().destroy(&game_object());
}

}  // namespace Stratoform
