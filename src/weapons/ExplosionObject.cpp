/*
 * Plays a random clip and throws out up to Num copies of the Debris template each time the
 * component is enabled. Each piece goes through WeaponSystem::Spawn with a lifetime, then gets its
 * scale and a random push if it has a rigid body.
 */
#include "weapons/ExplosionObject.h"

#include "runtime/GameObject.h"
#include "runtime/Random.h"
#include "runtime/physics/Rigidbody.h"
#include "weapons/Explosion.h"
#include "weapons/WeaponSystem.h"

namespace Armament {

void ExplosionObject::describe(runtime::TypeBuilder<ExplosionObject>& t) {
    t.field("Force", &ExplosionObject::Force);
    t.field("Debris", &ExplosionObject::Debris);
    t.field("Num", &ExplosionObject::Num);
    t.field("Scale", &ExplosionObject::Scale);
    t.field("Sounds", &ExplosionObject::Sounds);
    t.field("LifeTimeObject", &ExplosionObject::LifeTimeObject);
    t.field("RandomScale", &ExplosionObject::RandomScale);
}

void ExplosionObject::onEnable() {
    Explosion::PlayOne(*this, Sounds);
    // Tested after the sound, so an object without debris is still heard.
    if (!Debris) return;
    using runtime::Random;
    const runtime::Vector3 centre = transform().position();
    for (int i = 0; i < Num; ++i) {
        // Whole-number draws are divided by 10 below, so -10, 15, 5 becomes an offset of -1.0,
        // 1.5, 0.5. The vertical range reaches further up than down.
        runtime::Vector3 offset(static_cast<float>(Random::range(-10, 10)),
                                static_cast<float>(Random::range(-10, 20)),
                                static_cast<float>(Random::range(-10, 10)));
        runtime::GameObject* piece = WeaponSystem::Spawn(Debris, centre + offset / 10.0f,
                                                         Random::rotation(), LifeTimeObject);
        if (!piece) continue;
        if (Scale > 0) {
            float s = RandomScale ? static_cast<float>(Random::range(1, Scale))
                                  : static_cast<float>(Scale);
            piece->transform().set_local_scale(runtime::Vector3(s, s, s));
        }
        // Force is a limit per axis: (5, 0, 0) pushes a piece along x only, somewhere between -5
        // and 5.
        if (auto* body = piece->get_component<runtime::Rigidbody>())
            body->add_force(runtime::Vector3(Random::range(-Force.x, Force.x),
                                             Random::range(-Force.y, Force.y),
                                             Random::range(-Force.z, Force.z)));
    }
}

}  // namespace Armament
