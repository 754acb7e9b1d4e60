/*
 * Holds the state and the hit rules that damage carriers share. A carrier such as Damage first
 * turns a contact or overlap into an object with ObjectHit, then asks DoDamageCheck whether that
 * object may be hit. IgnoreTag alone decides there; TargetTag plays no part in the check.
 */
#include "weapons/DamageBase.h"

#include <algorithm>

#include "runtime/physics/Collider.h"
#include "runtime/physics/Collision.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/Rigidbody.h"
#include "weapons/ObjectPool.h"

namespace Armament {

void DamageBase::describe(runtime::TypeBuilder<DamageBase>& t) {
    t.field("Effect", &DamageBase::Effect);
    t.field("Owner", &DamageBase::Owner);
    t.field("Damage", &DamageBase::Damage);
    t.field("objectPool", &DamageBase::objectPool);
    t.field("TargetTag", &DamageBase::TargetTag);
    t.field("IgnoreTag", &DamageBase::IgnoreTag);
}

void DamageBase::onCreate() {
    if (!objectPool) objectPool = get_component<ObjectPool>();
}

bool DamageBase::DoDamageCheck(const runtime::GameObject* target) const {
    if (!target) return false;
    // One matching tag is enough to refuse, and an empty IgnoreTag lets through any target that is
    // not null.
    return std::none_of(IgnoreTag.begin(), IgnoreTag.end(),
                        [&](const std::string& tag) { return target->compare_tag(tag); });
}

void DamageBase::IgnoreSelf(runtime::GameObject* owner) {
    if (!owner) return;
    runtime::GameObject& aircraft = owner->root();
    for (runtime::Collider* mine : game_object().get_components_in_children<runtime::Collider>()) {
        // Colliders not in the world are skipped on both sides. The owner's own colliders are
        // paired one by one, and the call after the inner loop covers the aircraft through its
        // root object.
        if (!mine->in_world()) continue;
        for (runtime::Collider* theirs : owner->get_components<runtime::Collider>())
            if (theirs->in_world()) runtime::Physics::ignore_collision(*mine, *theirs);
        runtime::Physics::ignore_collision(*mine, aircraft);
    }
}

runtime::GameObject* DamageBase::ObjectHit(const runtime::Collision& collision) {
    if (runtime::Rigidbody* body = collision.rigidbody.get()) return &body->game_object();
    // This can be null, which DoDamageCheck refuses; the overload for a collider always has an
    // object to return.
    return collision.game_object.get();
}

runtime::GameObject* DamageBase::ObjectHit(runtime::Collider& collider) {
    if (runtime::Rigidbody* body = collider.attached_rigidbody()) return &body->game_object();
    return &collider.game_object();
}

}  // namespace Armament
