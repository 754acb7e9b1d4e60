/*
 * Remembers whether the latest collision was with an object of one particular tag.
 */
#include "flight/Agm_Detector.h"

#include "runtime/physics/Collision.h"

namespace Stratoform {

void Agm_Detector::describe(runtime::TypeBuilder<Agm_Detector>&) {}

void Agm_Detector::onCollisionEnter(const runtime::Collision& collision) {
    runtime::GameObject* other = collision.game_object.get();
    // Each contact overwrites the flag, so a later one with another object clears it.
    agm_contact_ = other && other->compare_tag("AGMEnemy");
}

}  // namespace Stratoform
