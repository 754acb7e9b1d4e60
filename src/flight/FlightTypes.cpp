#include "flight/FlightTypes.h"

#include "flight/AIController.h"
#include "flight/AILook.h"
#include "flight/AddForce.h"
#include "flight/AeroplaneController.h"
#include "flight/AeroplaneUserControl2Axis.h"
#include "flight/AeroplaneUserControl4Axis.h"
#include "flight/BasicController.h"
#include "flight/BattleCenter.h"
#include "flight/EnemySpawner.h"
#include "flight/FlightSystem.h"
#include "flight/FlightView.h"
#include "flight/LandingGear.h"
#include "flight/Plane_AI.h"
#include "flight/Plane_Player.h"
#include "flight/PlayerController.h"
#include "flight/PlayerManager.h"
#include "flight/SHOOT.h"
#include "flight/Spawner.h"
#include "flight/TargetRadar.h"
#include "flight/otherenemyradar.h"
#include "flight/waveobject.h"
#include "runtime/Registry.h"

namespace Stratoform {

void register_flight_types(runtime::Registry& r) {
    /* THE PLAYER'S JET */
    r.add<AeroplaneController>();
    r.add<AeroplaneUserControl2Axis>();
    r.add<AeroplaneUserControl4Axis>();
    r.add<PlayerManager>();
    r.add<LandingGear>();
    r.add<Plane_Player>();
    r.add<Plane_AI>();
    r.add<PlayerController>();
    r.add<FlightView>();
    r.add<SHOOT>();

    /* FLIGHT MODEL AND COMPUTER PILOTS */
    r.add<FlightSystem>();
    r.add<BattleCenter>();
    r.add<AIController>();
    r.add<AILook>();

    /* RADAR MARKERS */
    r.add<TargetRadar>();
    r.add<otherenemyradar>();

    /* SPAWNERS */
    r.add<waveobject>();
    r.add<EnemySpawner>();
    r.add<Spawner>();
    r.add<AddForce>();
    r.add<BasicController>();
}

}  // namespace Stratoform
