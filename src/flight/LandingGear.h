#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace Stratoform {

// Raises the jet's gear once it is airborne by setting the animation
// controller's "GearState" (-1 raised, 1 lowered). Removed from the player's
// jet at spawn, which flies gear-up.
class LandingGear : public runtime::Component {
  public:
    enum class GearState { Raised = -1, Lowered = 1 };

    float raiseAtAltitude = 40.0f;
    GearState m_State = GearState::Lowered;

    static constexpr const char* type_name = "Stratoform::LandingGear";
    static void describe(runtime::TypeBuilder<LandingGear>& t);
    void onUpdate() override;
};

}  // namespace Stratoform
