/*
 * Fills the global type registry with the game's components and records in one fixed pass, grouped
 * by area. Some types are added here one by one; others are handed to the register functions of
 * their own modules, called at their place in the sequence. The pass runs once per process, and
 * later calls return at once. The order matters where one type builds on another, so a new entry
 * belongs after the types it depends on.
 */
#include "game/GameTypes.h"

#include "battle/CockpitTypes.h"
#include "battle/GAME_MANAGER.h"
#include "battle/stateui.h"
#include "connectivity/ConnectivityTypes.h"
#include "demo/DemoBeacon.h"
#include "demo/DemoReceiver.h"
#include "demo/DemoScript.h"
#include "demo/DemoSpinner.h"
#include "flight/AeroplaneController.h"
#include "flight/AeroplaneUserControl2Axis.h"
#include "flight/AeroplaneUserControl4Axis.h"
#include "flight/FlightCameraTypes.h"
#include "flight/FlightModelTypes.h"
#include "flight/LandingGear.h"
#include "flight/Plane_AI.h"
#include "flight/Plane_Player.h"
#include "flight/PlayerController.h"
#include "flight/PlayerManager.h"
#include "flight/RadarTypes.h"
#include "flight/SHOOT.h"
#include "flight/SpawnerTypes.h"
#include "input/TouchInputTypes.h"
#include "menus/MenuTypes.h"
#include "modes/onevsone_manager.h"
#include "modes/twovstwo_manager.h"
#include "modes/wave_manager.h"
#include "profile/CloudTypes.h"
#include "profile/DataObject.h"
#include "profile/PlayerData.h"
#include "profile/PlayerStatistics.h"
#include "profile/ServerLoadedData.h"
#include "profile/playersdata.h"
#include "profile/vsdata.h"
#include "runtime/Animator.h"
#include "runtime/Registry.h"
#include "runtime/graphics/GraphicsTypes.h"
#include "runtime/physics/PhysicsTypes.h"
#include "runtime/ui/InterfaceTypes.h"
#include "scenery/SceneryTypes.h"
#include "weapons/WeaponsTypes.h"

namespace game {

void register_game_types() {
    // The flag lives for the whole process and is set before the first add, so a repeated call,
    // even one made during registration, adds nothing twice. It is a plain bool with no lock, so
    // calls belong on one thread.
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto& r = runtime::Registry::global();
    // Each add pairs a C++ type with the name it is registered under. The two are separate, so
    // renaming the class in C++ does not change the string.
    r.add<Demo::DemoSpinner>("Demo::DemoSpinner");
    r.add<Demo::DemoReceiver>("Demo::DemoReceiver");
    r.add<Demo::DemoBeacon>("Demo::DemoBeacon");
    r.add<Stratoform::DemoScript>("Stratoform::DemoScript");

    /* RUNTIME COMPONENTS */
    runtime::register_interface_types();
    runtime::register_physics_types();
    runtime::register_graphics_types();
    // Here the two differ: the class is runtime::Animator but its registered name is
    // Animation::Animator.
    r.add<runtime::Animator>("Animation::Animator");

    /* PROFILE */
    r.add_value<MAINCONTROLLER::playersdata>("MAINCONTROLLER::playersdata");
    // Records go in with add_value and components with add, so DataObject below is registered
    // differently from the profile records before it.
    r.add_value<MAINCONTROLLER::vsdata>("MAINCONTROLLER::vsdata");
    r.add_value<MAINCONTROLLER::PlayerStatistics>("MAINCONTROLLER::PlayerStatistics");
    r.add_value<MAINCONTROLLER::PlayerData>("MAINCONTROLLER::PlayerData");
    r.add_value<MAINCONTROLLER::ServerLoadedData>("MAINCONTROLLER::ServerLoadedData");
    r.add<MAINCONTROLLER::DataObject>("MAINCONTROLLER::DataObject");
    MAINCONTROLLER::register_cloud_types();

    /* WEAPONS AND DAMAGE (before the flight model, which builds on the damage holder) */
    Armament::register_weapons_types();

    /* FLIGHT */
    r.add<Stratoform::AeroplaneController>("Stratoform::AeroplaneController");
    r.add<Stratoform::AeroplaneUserControl2Axis>("Stratoform::AeroplaneUserControl2Axis");
    r.add<Stratoform::AeroplaneUserControl4Axis>("Stratoform::AeroplaneUserControl4Axis");
    r.add<Stratoform::PlayerManager>("Stratoform::PlayerManager");
    r.add<Stratoform::LandingGear>("Stratoform::LandingGear");
    r.add<Stratoform::Plane_Player>("Stratoform::Plane_Player");
    r.add<Stratoform::Plane_AI>("Stratoform::Plane_AI");
    Stratoform::register_flight_model_types();
    r.add<Stratoform::PlayerController>("Stratoform::PlayerController");
    Stratoform::register_flight_camera_types();
    r.add<Stratoform::SHOOT>("Stratoform::SHOOT");
    Stratoform::register_radar_types();

    /* BATTLE AND MODES */
    r.add_value<MAINCONTROLLER::stateui>("MAINCONTROLLER::stateui");
    r.add<MAINCONTROLLER::GAME_MANAGER>("MAINCONTROLLER::GAME_MANAGER");
    r.add<MAINCONTROLLER::wave_manager>("MAINCONTROLLER::wave_manager");
    r.add<MAINCONTROLLER::onevsone_manager>("MAINCONTROLLER::onevsone_manager");
    r.add<MAINCONTROLLER::twovstwo_manager>("MAINCONTROLLER::twovstwo_manager");
    MAINCONTROLLER::register_cockpit_types();
    // The spawners are registered here with the modes, not under flight, though their namespace is
    // Stratoform.
    Stratoform::register_spawner_types();

    /* MENUS AND CONNECTIVITY */
    MAINCONTROLLER::register_menu_types();
    MAINCONTROLLER::register_connectivity_types();

    /* TOUCH AND CAMERA INPUT */
    MAINCONTROLLER::register_touch_input_types();

    /* SCENERY */
    MAINCONTROLLER::register_scenery_types();
}

}  // namespace game
