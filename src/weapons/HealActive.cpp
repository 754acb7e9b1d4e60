/*
 * Adds HPFill to the DamageManager of whatever enters the trigger and ignores objects that have
 * none.
 */
#include "weapons/HealActive.h"

#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"
#include "weapons/DamageManager.h"

namespace Armament {

void HealActive::describe(runtime::TypeBuilder<HealActive>& t) {
    t.field("HPFill", &HealActive::HPFill);
}

void HealActive::onTriggerEnter(runtime::Collider& other) {
    DamageManager* holder = other.game_object().get_component<DamageManager>();
    if (!holder) {
        // The touching collider may sit on a child part, so the object holding the rigid body is
        // tried next.
        if (runtime::Rigidbody* body = other.attached_rigidbody())
            holder = body->game_object().get_component<DamageManager>();
    }
    if (holder) holder->HP += HPFill;
}

}  // namespace Armament
