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

void register_weapons_types() {
    auto& r = runtime::Registry::global();
    r.add_value<DamagePack>("Armament::DamagePack");

    /* POOLING */
    r.add<ObjectPool>("Armament::ObjectPool");
    r.add<ObjectPoolManager>("Armament::ObjectPoolManager");
    r.add<WeaponSystemManager>("Armament::WeaponSystemManager");

    /* WEAPONS AND PROJECTILE MOVERS (bases first: the derived types inherit their fields) */
    r.add<WeaponBase>("Armament::WeaponBase");
    r.add<WeaponLauncher>("Armament::WeaponLauncher");
    r.add<MoverMissile>("Armament::MoverMissile");
    r.add<MoverBullet>("Armament::MoverBullet");
    r.add<WeaponController>("Armament::WeaponController");

    /* DAMAGE CARRIERS */
    r.add<DamageBase>("Armament::DamageBase");
    r.add<Damage>("Armament::Damage");
    r.add<RayShoot>("Armament::RayShoot");
    r.add<ChainDamage>("Armament::ChainDamage");

    /* HIT POINTS, CONTACTS AND DEATH */
    r.add<DamageManager>("Armament::DamageManager");
    r.add<FlightOnHit>("Armament::FlightOnHit");
    r.add<FlightOnDead>("Armament::FlightOnDead");
    r.add<EnemyDead>("Armament::EnemyDead");
    r.add<FriendDead>("Armament::FriendDead");
    r.add<PlayerDead>("Armament::PlayerDead");

    /* EFFECTS */
    r.add<DamageDecay>("Armament::DamageDecay");
    r.add<DamageDecayEnemy>("Armament::DamageDecayEnemy");
    r.add<HealActive>("Armament::HealActive");
    r.add<Explosion>("Armament::Explosion");
    r.add<ExplosionObject>("Armament::ExplosionObject");
    r.add<soneffectdamage>("Armament::soneffectdamage");
    r.add<missiondeath>("Armament::missiondeath");
}

}  // namespace Armament
