/*
 * Spawns copies of ChainObject towards tagged objects ahead of the carrier and gives its own
 * TargetTag list to each copy that has a DamageBase. onStart makes the first burst and sets
 * actived, after which each onEnable makes another. Without a ChainObject nothing is spawned.
 */
#include "weapons/ChainDamage.h"

#include <vector>

#include "runtime/Engine.h"
#include "weapons/WeaponSystem.h"

namespace Armament {

void ChainDamage::describe(runtime::TypeBuilder<ChainDamage>& t) {
    t.base<DamageBase>();
    t.field("ChainObject", &ChainDamage::ChainObject);
    t.field("NumberChain", &ChainDamage::NumberChain);
    t.field("Distance", &ChainDamage::Distance);
    t.field("Direction", &ChainDamage::Direction);
    t.field("actived", &ChainDamage::actived);
}

void ChainDamage::onStart() {
    Chain();
    actived = true;
}

void ChainDamage::onEnable() {
    // An enabling that comes before onStart finds the flag false and adds no burst of its own.
    if (actived) Chain();
}

void ChainDamage::Chain() {
    if (!ChainObject) return;
    const runtime::Vector3 here = transform().position();
    const runtime::Vector3 forward = transform().forward();
    std::vector<runtime::GameObject*> found;
    int made = 0;
    for (const std::string& tag : TargetTag) {
        engine().find_all_with_tag(tag, found);
        float limit = static_cast<float>(Distance);
        for (runtime::GameObject* candidate : found) {
            runtime::Vector3 to = candidate->transform().position() - here;
            float distance = to.magnitude();
            // Distance 0 rules out the carrier itself and keeps the division below valid.
            if (distance >= limit || distance <= 0.0f) continue;
            limit = distance;
            // The dot product of two unit vectors is the cosine of their angle, so 0.5 accepts
            // targets up to 60 degrees off the forward axis.
            if (runtime::Vector3::dot(forward, to / distance) < Direction) continue;
            if (made > NumberChain) return;
            runtime::GameObject* link =
                WeaponSystem::Spawn(ChainObject, here, runtime::Quaternion::look_rotation(to));
            ++made;
            if (auto* carrier = link ? link->get_component<DamageBase>() : nullptr)
                carrier->TargetTag = TargetTag;
        }
    }
}

}  // namespace Armament
