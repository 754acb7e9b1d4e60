/*
 * Adds the flight component types to the registry the caller passes in, grouped by their role in
 * the game.
 */
#include "flight/FlightTypes.h"

#include "flight/AAJitterDirection.h"
#include "flight/AIController.h"
#include "flight/AILook.h"
#include "flight/AddForce.h"
#include "flight/AeroplaneController.h"
#include "flight/AeroplaneUserControl2Axis.h"
#include "flight/AeroplaneUserControl4Axis.h"
#include "flight/Agm_Detector.h"
#include "flight/BasicController.h"
#include "flight/BattleCenter.h"
#include "flight/CameraController.h"
#include "flight/CameraOrbit.h"
#include "flight/CameraSway.h"
#include "flight/EnemySpawner.h"
#include "flight/FlightSystem.h"
#include "flight/FlightView.h"
#include "flight/GameOverCamera.h"
#include "flight/LandingGear.h"
#include "flight/OtherEnemyManager.h"
#include "flight/Plane_AI.h"
#include "flight/Plane_Player.h"
#include "flight/PlayerController.h"
#include "flight/PlayerManager.h"
#include "flight/SHOOT.h"
#include "flight/Spawner.h"
#include "flight/TargetRadar.h"
#include "flight/battleship_controller.h"
#include "flight/enemydetector.h"
#include "flight/followplayertarget.h"
#include "flight/otherenemyradar.h"
#include "flight/waveobject.h"
#include "runtime/Registry.h"

namespace Stratoform {

// FlightSystem's description names Armament::DamageManager as its base, and that type is not added
// here; it is registered with the weapons.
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
    r.add<SHOOT>();

    /* CAMERAS */
    r.add<FlightView>();
    // This type lives in its own namespace, so it needs the qualifier that its neighbours do
    // without.
    r.add<MAINCONTROLLER::CameraOrbit>();
    r.add<CameraController>();
    r.add<CameraSway>();
    // Besides being placed in a scene, this component is added at run time by its own take_over
    // when the camera has none yet.
    r.add<GameOverCamera>();

    /* FLIGHT MODEL AND COMPUTER PILOTS */
    r.add<FlightSystem>();
    // The flight model types, like the first four cameras, are also listed in
    // register_flight_model_types and register_flight_camera_types, so a renamed or removed type
    // has to be changed there too.
    r.add<BattleCenter>();
    r.add<AIController>();
    r.add<AILook>();

    /* RADAR MARKERS */
    r.add<TargetRadar>();
    r.add<otherenemyradar>();

    /* SPAWNERS */
    r.add<waveobject>();
    // EnemySpawner calls waveobject's functions through the class, so it holds no reference to a
    // waveobject component.
    r.add<EnemySpawner>();
    r.add<Spawner>();
    r.add<AddForce>();
    r.add<BasicController>();

    /* GROUND AND NAVAL TARGETS */
    r.add<OtherEnemyManager>();
    r.add<battleship_controller>();
    r.add<AAJitterDirection>();
    r.add<followplayertarget>();
    r.add<enemydetector>();
    r.add<Agm_Detector>();
}

}  // namespace Stratoform
