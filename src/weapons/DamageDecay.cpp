/*
 * Switches damage parts on and off by comparing hit points with thresholds, where DecayObject[i]
 * belongs to DamageLowerThan[i].
 */
#include "weapons/DamageDecay.h"

#include "runtime/Time.h"
#include "weapons/DamageManager.h"

namespace Armament {

void DamageDecay::describe(runtime::TypeBuilder<DamageDecay>& t) {
    t.field("damage", &DamageDecay::damage);
    t.field("DamageLowerThan", &DamageDecay::DamageLowerThan);
    t.field("DecayObject", &DamageDecay::DecayObject);
}

void DamageDecay::onStart() {
    if (!damage) damage = game_object().get_component_in_parent<DamageManager>();
}

void DamageDecay::onUpdate() {
    // The check runs on every fifth frame, so a part may change a few frames after the hit.
    if (runtime::Time::frame_count() % 5 != 0) return;
    DamageManager* holder = damage.get();
    // Lists of unequal length stop the whole update, since the index must be valid in both.
    if (!holder || DamageLowerThan.empty() || DamageLowerThan.size() != DecayObject.size()) return;
    for (std::size_t i = 0; i < DecayObject.size(); ++i) {
        runtime::GameObject* part = DecayObject[i].get();
        if (!part) continue;
        // At exactly the threshold a part keeps its state.
        if (DamageLowerThan[i] < holder->HP) part->set_active(false);
        // With a threshold of 10, HP 11 hides the part and HP 9 shows it.
        if (holder->HP < DamageLowerThan[i]) part->set_active(true);
    }
}

}  // namespace Armament
