/*
 * Hides a damage effect at start and shows it once the hit points drop below LowerThan; no step
 * here hides it again.
 */
#include "weapons/DamageDecayEnemy.h"

#include "weapons/DamageManager.h"

namespace Armament {

void DamageDecayEnemy::describe(runtime::TypeBuilder<DamageDecayEnemy>& t) {
    t.field("EnemyManager", &DamageDecayEnemy::EnemyManager);
    t.field("LowerThan", &DamageDecayEnemy::LowerThan);
    t.field("Effect", &DamageDecayEnemy::Effect);
}

void DamageDecayEnemy::onStart() {
    if (!EnemyManager) EnemyManager = get_component<DamageManager>();
    if (Effect) Effect->set_active(false);
}

void DamageDecayEnemy::onUpdate() {
    DamageManager* holder = EnemyManager.get();
    runtime::GameObject* effect = Effect.get();
    // With LowerThan 30, HP 30 shows nothing and HP 29 does. Testing active_self first means the
    // effect is switched on once, not on each update.
    if (holder && effect && !effect->active_self() && holder->HP < LowerThan)
        effect->set_active(true);
}

}  // namespace Armament
