/*
 * Provides the fixture that the weapon tests derive from: a started engine with the game's types
 * registered and event recording on, plus builders for targets and projectiles. `holder()` and
 * `shot()` both build on `make()` and return the damage component, so a test can adjust it before
 * stepping with `frames()` and counting results with `events()`.
 */
#pragma once

// Small battle pieces built in code for the weapon and damage tests.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/GameTypes.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/SphereCollider.h"
#include "weapons/Damage.h"
#include "weapons/DamageManager.h"
#include "weapons/MoverBullet.h"
#include "weapons/ObjectPoolManager.h"
#include "weapons/WeaponSystem.h"

namespace weapons_test {

using namespace runtime;

class WeaponsTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        game::register_types(registry);
        start();
        // `events()` counts recorded entries, so recording must be on before a test acts.
        engine->events().set_recording(true);
    }
    // `Pool` is static and outlives a test; without the reset, a later test that expects no pool
    // could still see this one.
    void TearDown() override { Armament::WeaponSystem::Pool.reset(); }

    GameObject& make(const std::string& name, const Vector3& at = {}, const std::string& tag = "") {
        GameObject& o = engine->create_object(name);
        o.transform().set_position(at);
        if (!tag.empty()) o.set_tag(tag);
        return o;
    }
    // A static target with hit points and one collider.
    Armament::DamageManager& holder(const std::string& name, const Vector3& at, int hp,
                                    const std::string& tag = "Enemy") {
        GameObject& o = make(name, at, tag);
        o.add_component<SphereCollider>()->radius = 2.0f;
        auto* dm = o.add_component<Armament::DamageManager>();
        dm->HP = hp;
        return *dm;
    }
    // A projectile flying along +z at 40 m/s.
    Armament::Damage& shot(const Vector3& at, const std::string& tag, int damage,
                           bool explosive = false, GameObject* owner = nullptr) {
        GameObject& o = make("Shot", at, tag);
        auto* body = o.add_component<Rigidbody>();
        body->useGravity = false;
        body->mass = 0.01f;
        o.add_component<SphereCollider>()->radius = 0.5f;
        auto* mover = o.add_component<Armament::MoverBullet>();
        // At 40 m/s a default 0.02 s frame covers 0.8 m, well under the 4 m diameter of a
        // `holder()` target.
        mover->Speed = mover->SpeedMax = 40.0f;
        auto* d = o.add_component<Armament::Damage>();
        // Inside the class `Damage`, that plain name means the class itself, so the field must be
        // reached through `DamageBase`.
        d->DamageBase::Damage = damage;
        d->Explosive = explosive;
        d->DamageRadius = 10.0f;
        d->Owner = owner;
        return *d;
    }
    void frames(int n, float dt = 0.02f) { engine->run_frames(n, dt); }
    std::size_t events(const char* type) const {
        return engine->events().recorded_of_type(type).size();
    }
};

}  // namespace weapons_test
