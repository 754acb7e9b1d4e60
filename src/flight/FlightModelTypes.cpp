#include "flight/FlightModelTypes.h"

#include "flight/AIController.h"
#include "flight/AILook.h"
#include "flight/BattleCenter.h"
#include "flight/FlightSystem.h"
#include "runtime/Registry.h"

namespace Stratoform {

void register_flight_model_types() {
    auto& r = runtime::Registry::global();
    // FlightSystem builds on the damage holder, registered with the weapons.
    r.add<FlightSystem>("Stratoform::FlightSystem");
    r.add<BattleCenter>("Stratoform::BattleCenter");
    r.add<AIController>("Stratoform::AIController");
    r.add<AILook>("Stratoform::AILook");
}

}  // namespace Stratoform
