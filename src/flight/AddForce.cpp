/*
 * Applies one force and one torque to the object's rigid body when it starts. Each vector is used
 * as configured or, if its flag is set, replaced first by a draw from RandomWithin. Without a
 * rigid body nothing is drawn or applied.
 */
#include "flight/AddForce.h"

#include "runtime/Random.h"

namespace Stratoform {

void AddForce::describe(runtime::TypeBuilder<AddForce>& t) {
    t.field("Force", &AddForce::Force);
    t.field("RandomForce", &AddForce::RandomForce);
    t.field("TurqueForce", &AddForce::TurqueForce);
    t.field("RandomTurque", &AddForce::RandomTurque);
    t.field("rigidBody", &AddForce::rigidBody);
}

runtime::Vector3 AddForce::RandomWithin(const runtime::Vector3& v) {
    const float x = runtime::Random::range(-v.x, v.x);
    const float y = runtime::Random::range(-v.y, v.y);
    const float z = runtime::Random::range(-v.z, v.z);
    return {x, y, z};
}

void AddForce::onStart() {
    rigidBody = get_component<runtime::Rigidbody>();
    if (!rigidBody) return;
    // The draw overwrites the field, so Force afterwards holds what was applied, no longer the
    // configured range.
    if (RandomForce) Force = RandomWithin(Force);
    rigidBody->add_force(Force);
    if (RandomTurque) TurqueForce = RandomWithin(TurqueForce);
    rigidBody->add_torque(TurqueForce);
}

}  // namespace Stratoform
