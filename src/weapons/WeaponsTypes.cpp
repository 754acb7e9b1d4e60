#include "weapons/WeaponsTypes.h"

#include "runtime/Registry.h"
#include "weapons/DamageManager.h"
#include "weapons/DamagePack.h"
#include "weapons/WeaponController.h"

namespace Armament {

void register_weapons_types() {
    auto& r = runtime::Registry::global();
    r.add_value<DamagePack>("Armament::DamagePack");
    r.add<DamageManager>("Armament::DamageManager");
}

}  // namespace Armament
