#pragma once

#include <cstdint>

#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace Armament {

// The payload of "ApplyDamage" from projectiles and hit-scan shots.
struct DamagePack {
    std::int32_t Damage = 0;
    runtime::Ref<runtime::GameObject> Owner;  // who fired; may be none

    DamagePack() = default;
    DamagePack(std::int32_t damage, runtime::GameObject* owner) : Damage(damage), Owner(owner) {}

    static constexpr const char* type_name = "Armament::DamagePack";
    static void describe(runtime::ValueTypeBuilder<DamagePack>& t) {
        t.field("Damage", &DamagePack::Damage);
        t.field("Owner", &DamagePack::Owner);
    }
};

}  // namespace Armament
