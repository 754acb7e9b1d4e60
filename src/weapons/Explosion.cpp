/*
 * Plays one random clip and pushes nearby rigid bodies whenever the component is enabled, so a
 * copy that is switched off and on again blasts again. The clip choice sits in a static helper
 * that works on the component it is given, which lets ExplosionObject share it.
 */
#include "weapons/Explosion.h"

#include <vector>

#include "runtime/GameObject.h"
#include "runtime/Random.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/Rigidbody.h"

namespace Armament {

void Explosion::describe(runtime::TypeBuilder<Explosion>& t) {
    t.field("Force", &Explosion::Force);
    t.field("Radius", &Explosion::Radius);
    t.field("Sounds", &Explosion::Sounds);
}

void Explosion::PlayOne(runtime::Component& at,
                        const std::vector<runtime::Resource<runtime::AudioClip>>& sounds) {
    if (sounds.empty()) return;
    // The index must stay below size(), so this relies on the integer range leaving out its upper
    // bound: three clips need 0, 1 or 2.
    const auto& clip = sounds[static_cast<std::size_t>(
        runtime::Random::range(0, static_cast<int>(sounds.size())))];
    if (!clip) return;
    auto* source = at.get_component<runtime::AudioSource>();
    if (!source) source = at.game_object().add_component<runtime::AudioSource>();
    source->play_one_shot(clip);
}

void Explosion::onEnable() {
    PlayOne(*this, Sounds);
    const runtime::Vector3 centre = transform().position();
    std::vector<runtime::Ref<runtime::Collider>> near;
    runtime::Physics::overlap_sphere(centre, static_cast<float>(Radius), near);
    for (const auto& collider : near) {
        // A collider without a rigid body has nothing to push and is passed over.
        runtime::Rigidbody* body = collider ? collider->attached_rigidbody() : nullptr;
        if (body)
            body->add_explosion_force(static_cast<float>(Force), centre, static_cast<float>(Radius),
                                      3.0f, runtime::ForceMode::Impulse);
    }
}

}  // namespace Armament
