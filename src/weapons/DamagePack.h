#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace Armament {

// The payload of "ApplyDamage" from projectiles and hit-scan shots.
struct DamagePack {
    std::int32_t Damage = 0;
    runtime::Ref<runtime::GameObject> Owner;  // who fired; may be none
    // What carried the damage (the projectile's or weapon's object name), for
    // the event log's record of what killed whom; may be empty.
    std::string Weapon;

    DamagePack() = default;
    DamagePack(std::int32_t damage, runtime::GameObject* owner, std::string weapon = {})
        : Damage(damage), Owner(owner), Weapon(std::move(weapon)) {}

    static constexpr const char* type_name = "Armament::DamagePack";
    static void describe(runtime::ValueTypeBuilder<DamagePack>& t) {
        t.field("Damage", &DamagePack::Damage);
        t.field("Owner", &DamagePack::Owner);
        t.field("Weapon", &DamagePack::Weapon);
    }
};

}  // namespace Armament
