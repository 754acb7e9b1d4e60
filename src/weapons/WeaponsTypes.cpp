/*
 * Adds the weapon component types and one plain value type to the registry it is given, in a
 * single function. Nothing here registers by itself: a type whose header is included above but
 * which has no entry in the list is not added by this function. The function keeps no state of its
 * own, and its entries are grouped by role.
 */
#include "weapons/WeaponsTypes.h"

#include "runtime/Registry.h"
#include "weapons/ChainDamage.h"
#include "weapons/Damage.h"
#include "weapons/DamageBase.h"
#include "weapons/DamageDecay.h"
#include "weapons/DamageDecayEnemy.h"
#include "weapons/DamageManager.h"
#include "weapons/DamagePack.h"
#include "weapons/EnemyDead.h"
#include "weapons/Explosion.h"
#include "weapons/ExplosionObject.h"
#include "weapons/FlightOnDead.h"
#include "weapons/FlightOnHit.h"
#include "weapons/FriendDead.h"
#include "weapons/HealActive.h"
#include "weapons/MoverBullet.h"
#include "weapons/MoverMissile.h"
#include "weapons/ObjectPool.h"
#include "weapons/ObjectPoolManager.h"
#include "weapons/PlayerDead.h"
#include "weapons/RayShoot.h"
#include "weapons/WeaponBase.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponLauncher.h"
#include "weapons/WeaponSystemManager.h"
#include "weapons/missiondeath.h"
#include "weapons/soneffectdamage.h"

namespace Armament {

void register_weapons_types(runtime::Registry& r) {
    // DamagePack goes in through add_value, while the component types below go in through add.
    r.add_value<DamagePack>();

    /* POOLING */
    r.add<ObjectPool>();
    r.add<ObjectPoolManager>();
    r.add<WeaponSystemManager>();

    /* WEAPONS AND PROJECTILE MOVERS */
    r.add<WeaponBase>();
    r.add<WeaponLauncher>();
    r.add<MoverMissile>();
    r.add<MoverBullet>();
    r.add<WeaponController>();

    /* DAMAGE CARRIERS */
    r.add<DamageBase>();
    r.add<Damage>();
    r.add<RayShoot>();
    r.add<ChainDamage>();

    /* HIT POINTS, CONTACTS AND DEATH */
    r.add<DamageManager>();
    r.add<FlightOnHit>();
    r.add<FlightOnDead>();
    r.add<EnemyDead>();
    r.add<FriendDead>();
    r.add<PlayerDead>();

    /* EFFECTS */
    r.add<DamageDecay>();
    r.add<DamageDecayEnemy>();
    r.add<HealActive>();
    r.add<Explosion>();
    r.add<ExplosionObject>();
    r.add<soneffectdamage>();
    // missiondeath describes no fields, yet it still needs its own entry to reach the registry.
    r.add<missiondeath>();
}

}  // namespace Armament
