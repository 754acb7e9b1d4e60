/*
 * Each update turns the altitude of the AeroplaneController on the same object into a gear state
 * and hands it to the Animator; without that controller the last state stands.
 */
#include "flight/LandingGear.h"

#include "flight/AeroplaneController.h"
#include "runtime/Animator.h"

namespace Stratoform {

void LandingGear::describe(runtime::TypeBuilder<LandingGear>& t) {
    t.field("raiseAtAltitude", &LandingGear::raiseAtAltitude);
}

void LandingGear::onUpdate() {
    auto* plane = get_component<AeroplaneController>();
    if (!plane) return;
    // Strictly above: at exactly 40 with the default threshold the gear is still lowered.
    m_State = plane->Altitude > raiseAtAltitude ? GearState::Raised : GearState::Lowered;
    if (auto* animator = get_component<runtime::Animator>())
        animator->set_integer("GearState", static_cast<int>(m_State));
}

}  // namespace Stratoform
