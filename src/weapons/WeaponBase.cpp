/*
 * Registers by name the fields that launchers and movers share; WeaponLauncher::describe takes
 * them over through t.base<WeaponBase>(), so a shared field needs its entry here and not there.
 */
#include "weapons/WeaponBase.h"

#include "weapons/ObjectPool.h"

namespace Armament {

void WeaponBase::describe(runtime::TypeBuilder<WeaponBase>& t) {
    t.field("Owner", &WeaponBase::Owner);
    t.field("Target", &WeaponBase::Target);
    t.field("objectPool", &WeaponBase::objectPool);
    t.field("TargetTag", &WeaponBase::TargetTag);
    t.field("IgnoreTag", &WeaponBase::IgnoreTag);
    t.field("RigidbodyProjectile", &WeaponBase::RigidbodyProjectile);
    t.field("TorqueSpeedAxis", &WeaponBase::TorqueSpeedAxis);
    t.field("TorqueObject", &WeaponBase::TorqueObject);
}

}  // namespace Armament
