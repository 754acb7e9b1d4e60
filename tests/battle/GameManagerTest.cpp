/*
 * Runs the battle manager in a small scene built from JSON text, and judges it by what the scene,
 * the key-value store and the event record show afterwards. The fixture writes a bare jet and the
 * scene as asset files; battle() stores the keys, writes the variant of the scene that the mode
 * needs, loads it and steps one frame. From there a test calls the manager directly and steps
 * frames by hand, mostly of 0.02 s, so a wait is a frame count: 50 frames are one second. Stored
 * keys and scene files must be in place before the scene loads, because the manager takes its
 * set-up from them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "modes/wave_manager.h"
#include "profile/DataObject.h"
#include "profile/StoredKeys.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/camera/Camera.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/ui/InterfaceTypes.h"

namespace {

using MAINCONTROLLER::GAME_MANAGER;
using runtime::Engine;
using runtime::GameObject;
using runtime::Vector3;

// The jet has gravity off, so it does not sink between the spawn and the exact position checks.
// AircraftWingsJet is there to be stripped at spawn. The jet's own camera and listener start
// disabled, leaving those of MainCamera as the enabled ones.
const char* kJet = R"({"object": {
  "name": "AircraftJet_0", "tag": "Player",
  "components": [
    {"type": "Physics::Rigidbody", "fields": {"useGravity": false}},
    {"type": "Stratoform::AeroplaneController"},
    {"type": "Stratoform::PlayerManager", "fields": {"FakePosition": "@FakePosition"}}
  ],
  "children": [
    {"name": "FakePosition"},
    {"name": "AircraftWingsJet"},
    {"name": "Camera", "components": [{"type": "Camera::Camera", "enabled": false},
                                      {"type": "Audio::AudioListener", "enabled": false}]}
  ]}})";

// The entries of modemanager stand in the order of the stored mode: 0 Waves, 1 OneVsOne, 2
// TwoVsTwo. The zone measures 400 x 200 x 400 around (0, 100, 0), so the spawn point lies at its
// centre and an x beyond 200 is outside.
const char* kBattle = R"({"objects": [
  {"name": "Kit SCENE", "children": [
    {"name": "CenterOfBattle"},
    {"name": "Maps", "children": [
      {"name": "MapA"}, {"name": "MapB"}, {"name": "MapC"},
      {"name": "ZoneOfBattle", "transform": {"position": [0, 100, 0]},
       "components": [{"type": "Physics::BoxCollider",
                       "fields": {"isTrigger": true, "size": [400, 200, 400]}}]}]}]},
  {"name": "SpawnPoint", "transform": {"position": [0, 100, 0]}},
  {"name": "MainCamera", "components": [{"type": "Camera::Camera"}, {"type": "Audio::AudioListener"}]},
  {"name": "Modes", "children": [
    {"name": "Waves", "components": [{"type": "MAINCONTROLLER::wave_manager"}]},
    {"name": "OneVsOne"}, {"name": "TwoVsTwo"}]},
  {"name": "HUD", "children": [
    {"name": "Cockpit"}, {"name": "RotateAnalog"}, {"name": "OutOfRange"}, {"name": "Pause"},
    {"name": "Normal"}, {"name": "MobileRig"}, {"name": "Tilted"}, {"name": "NetFailure"},
    {"name": "Timer", "components": [{"type": "UI::Text"}]}]},
  {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER", "fields": {
    "maps": ["@/Kit SCENE/Maps/MapA", "@/Kit SCENE/Maps/MapB", "@/Kit SCENE/Maps/MapC"],
    "spawnpoint": "@/SpawnPoint", "Centerofbattle": "@/Kit SCENE/CenterOfBattle",
    "wavemanager": "@/Modes/Waves#MAINCONTROLLER::wave_manager",
    "modemanager": ["@/Modes/Waves", "@/Modes/OneVsOne", "@/Modes/TwoVsTwo"],
    "Maincamera": "@/MainCamera", "CockpitUI": "@/HUD/Cockpit", "RotateAnalog": "@/HUD/RotateAnalog",
    "outofrangepanel": "@/HUD/OutOfRange", "pauseinterface": "@/HUD/Pause",
    "normalcontroll": "@/HUD/Normal", "mobilerig": "@/HUD/MobileRig", "tiltedcontroll": "@/HUD/Tilted",
    "netfailure": "@/HUD/NetFailure", "timer": "@/HUD/Timer#UI::Text"}}]}
]})";

// The scene with a mission that has what it needs to load.
std::string with_mission(std::string scene) {
    // The searched text is 13 characters long, so the mission goes in right behind the opening
    // bracket, as the first object. The inserted text ends in a comma, which relies on another
    // object following it. The scene must open with exactly this spelling and spacing.
    scene.insert(scene.find("{\"objects\": [") + 13, R"(
  {"name": "Mission", "components": [{"type": "MAINCONTROLLER::Missionfive", "fields": {
    "missionspawnpoints": ["@/SpawnPoint", "@/SpawnPoint", "@/SpawnPoint"],
    "missionenemies": ["res:PlayerVehicles/AircraftJet_0"]}}]},)");
    return scene;
}

// Holds the asset files and the helpers that start a battle and look at its scene. A test that
// needs two battles calls battle() again and must take the returned manager anew.
class GameManagerTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        // The scene and the jet name their components by type string, so the types are registered
        // before anything is loaded.
        game::register_types(registry);
        assets.write("resources/PlayerVehicles/AircraftJet_0.json", kJet);
        assets.write("scenes/1MODES_SCENE.json", kBattle);
    }
    // Starts the battle with the stored keys given; runs its first frame.
    GAME_MANAGER& battle(int mode, bool warship = false,
                         const std::function<void(runtime::KeyValueStore&)>& more = {}) {
        // The battle scene is loaded by hand further down, after its file has been rewritten for
        // the mode. The empty scene at the head of the list and the empty hangar give the engine
        // something to load that does not touch the battle.
        assets.scenes({"Empty", "1MODES_SCENE", "0HANGAR_SCENE"});
        assets.write("scenes/Empty.json", "{\"objects\": []}");
        assets.write("scenes/0HANGAR_SCENE.json", "{\"objects\": []}");
        start_game([&](runtime::KeyValueStore& s) {
            s.set_int("mode", mode);
            // An empty std::function throws when called, so the default argument has to be tested
            // first.
            if (more) more(s);
        });
        // Mode 3 is played by a scene that carries a mission.
        if (mode == 3) assets.write("scenes/1MODES_SCENE.json", with_mission(kBattle));
        // This variant starts from kBattle again and so does not combine with the mission scene
        // written for mode 3.
        if (warship) {
            // The flag is scene data; set it on the file's wave manager.
            std::string scene = kBattle;
            // The opening quote directly before the type name makes this match the component
            // itself. The manager's reference to it has a path in front of the type name and is
            // passed over.
            auto at = scene.find("\"MAINCONTROLLER::wave_manager\"}");
            // The replaced text includes the component's closing brace, so the new text ends in
            // two braces: one for the fields and one for the component.
            scene.replace(
                at, std::string("\"MAINCONTROLLER::wave_manager\"}").size(),
                "\"MAINCONTROLLER::wave_manager\", \"fields\": {\"isbattleship\": true}}");
            assets.write("scenes/1MODES_SCENE.json", scene);
        }
        engine->load_scene_now("1MODES_SCENE");
        engine->step(0.02f);
        return *engine->find("GameManager")->get_component<GAME_MANAGER>();
    }
    // A path that cannot be found counts as not shown, so a false result does not prove that the
    // object exists.
    bool shown(const char* path) {
        GameObject* o = engine->find(path);
        return o && o->active_in_hierarchy();
    }
    // Counts the maps that can still be found by path, from 3 when none was removed down to 0.
    std::size_t maps_left() {
        std::size_t n = 0;
        for (const char* m : {"MapA", "MapB", "MapC"}) {
            if (engine->find(std::string("/Kit SCENE/Maps/") + m)) ++n;
        }
        return n;
    }
};

TEST_F(GameManagerTest, AMissionKeepsEveryMapAnyOtherModeExactlyOne) {
    // The test counts the maps and leaves open which of the three stays in modes 0 to 2.
    for (int mode : {0, 1, 2, 3}) {
        battle(mode);
        EXPECT_EQ(maps_left(), mode == 3 ? 3u : 1u) << "mode " << mode;
    }
}

TEST_F(GameManagerTest, StartsWithTheTiltedControlsWhenNoneIsStored) {
    GAME_MANAGER& gm = battle(0);
    EXPECT_EQ(gm.controlchoice, "tilted");
    EXPECT_TRUE(shown("/HUD/Tilted"));
    EXPECT_FALSE(shown("/HUD/Normal"));
    EXPECT_FALSE(shown("/HUD/MobileRig"));
    // The default is written back to the store, so a later battle finds a choice there.
    EXPECT_EQ(store->get_string("controlchoice"), "tilted");
}

TEST_F(GameManagerTest, SpawnsThePreparedJetAndSwitchesOnTheModeManager) {
    // Mode 1 picks modemanager[1], which is why OneVsOne has to be active and Waves not.
    GAME_MANAGER& gm = battle(1);
    ASSERT_TRUE(gm.player);
    EXPECT_EQ(gm.player->tag(), "Player");
    EXPECT_EQ(gm.player->transform().position(), Vector3(0, 100, 0));
    // The spawn position is read before this extra frame; the stripped child and the controller
    // are read after it.
    engine->step(0.02f);
    EXPECT_EQ(gm.player->find_child("AircraftWingsJet"), nullptr);  // removed at spawn
    EXPECT_TRUE(gm.playercontroller);
    EXPECT_TRUE(shown("/Modes/OneVsOne"));
    EXPECT_FALSE(shown("/Modes/Waves"));
    // A battle opens in the overview view, with the cockpit hidden and the rotate control shown,
    // until switcher() changes it.
    EXPECT_FALSE(shown("/HUD/Cockpit"));
    EXPECT_TRUE(shown("/HUD/RotateAnalog"));
}

TEST_F(GameManagerTest, DogfightCountdownShowsMinutesAndSecondsAndEndsOnce) {
    GAME_MANAGER& gm = battle(1);
    struct Case {
        float remaining;
        const char* text;
    };
    // The seconds are cut and not rounded: 59.5 s gives 0 minutes and 59 seconds, while 61 s gives
    // 1 minute and 1 second.
    for (Case c :
         {Case{61.0f, "time 01:01"}, Case{59.5f, "time 00:59"}, Case{600.0f, "time 10:00"}}) {
        gm.targetTime = c.remaining;
        while (runtime::Time::frame_count() % 5 != 0) engine->step(0.0f);
        // Frames of zero length move the frame counter to a multiple of five without using up
        // time, so the text is made from exactly the value set above. This further frame gives the
        // label its chance to refresh.
        engine->step(0.0f);
        EXPECT_EQ(engine->find("/HUD/Timer")->get_component<runtime::Text>()->text, c.text);
    }
    // With 0.05 s left the third frame of 0.02 s passes zero. The other seven check that the time
    // is held at 0 and that the end is not announced again.
    gm.targetTime = 0.05f;
    engine->run_frames(10, 0.02f);
    EXPECT_EQ(gm.targetTime, 0.0f);
    EXPECT_EQ(engine->events().recorded_of_type("gameover").size(), 1u);
    EXPECT_TRUE(gm.gameover_started());
}

TEST_F(GameManagerTest, LeavingTheZoneOnlyMattersInTheWarshipVariant) {
    for (bool warship : {false, true}) {
        GAME_MANAGER& gm = battle(0, warship);
        engine->step(0.02f);
        ASSERT_TRUE(gm.player);
        gm.player->transform().set_position({1000, 100, 0});  // far outside the zone
        // 21 frames are 0.42 s: enough for the exit to be noticed, and well short of the 2 s after
        // which the jet is taken back.
        engine->run_frames(21, 0.02f);
        if (!warship) {
            EXPECT_FALSE(shown("/HUD/OutOfRange"));
            continue;
        }
        EXPECT_TRUE(shown("/HUD/OutOfRange"));
        engine->run_frames(100, 0.02f);  // 2 s later the jet is back at the spawn point
        EXPECT_EQ(gm.player->transform().position(), Vector3(0, 100, 0));
        EXPECT_TRUE(shown("/HUD/OutOfRange"));
        engine->run_frames(55, 0.02f);  // and a second after that the panel is gone
        EXPECT_FALSE(shown("/HUD/OutOfRange"));
    }
}

TEST_F(GameManagerTest, PauseMutesAndResumesInTheOverviewView) {
    GAME_MANAGER& gm = battle(0);
    engine->step(0.02f);
    // Goes to the player's view first, so that pausing has a view to switch away from.
    gm.switcher();
    ASSERT_EQ(gm.camerastate, GAME_MANAGER::camerastates::player);
    EXPECT_TRUE(shown("/HUD/Cockpit"));
    EXPECT_FALSE(engine->find("MainCamera")->get_component<runtime::Camera>()->enabled());

    gm.pauseandplay();
    EXPECT_EQ(gm.camerastate, GAME_MANAGER::camerastates::main);
    EXPECT_EQ(gm._scenestate, GAME_MANAGER::SceneState::paused);
    EXPECT_TRUE(shown("/HUD/Pause"));
    // The volume belongs to the listener class and not to one listener, so it covers both the main
    // camera's and the jet's.
    EXPECT_EQ(runtime::AudioListener::volume(), 0.0f);
    EXPECT_TRUE(engine->find("MainCamera")->get_component<runtime::Camera>()->enabled());

    gm.pauseandplay();
    EXPECT_EQ(gm._scenestate, GAME_MANAGER::SceneState::play);
    EXPECT_FALSE(shown("/HUD/Pause"));
    EXPECT_EQ(runtime::AudioListener::volume(), 1.0f);
    // Resuming does not restore the player's view that was active before the pause.
    EXPECT_EQ(gm.camerastate, GAME_MANAGER::camerastates::main);
}

TEST_F(GameManagerTest, ARespawnShowsTheOverviewAndANewJetASecondLater) {
    GAME_MANAGER& gm = battle(1);
    engine->step(0.02f);
    gm.switcher();
    // This reference turns false once its object is destroyed, which later shows that the jet
    // found is a new one and not the first.
    runtime::Ref<GameObject> first = gm.player;
    engine->destroy(gm.player.get());
    gm.respawnplayer();
    EXPECT_EQ(gm.camerastate, GAME_MANAGER::camerastates::main);
    // 45 frames are 0.9 s, just before the new jet is due; the 10 after them bring the total to
    // 1.1 s, just past it.
    engine->run_frames(45, 0.02f);
    EXPECT_FALSE(gm.player);
    engine->run_frames(10, 0.02f);
    ASSERT_TRUE(gm.player);
    EXPECT_FALSE(first);
    engine->step(0.02f);
    ASSERT_TRUE(gm.playercontroller);
    // The controller must be the one on the new jet, not a leftover from the destroyed one.
    EXPECT_EQ(&gm.playercontroller->game_object(), gm.player.get());
}

TEST_F(GameManagerTest, ABattleStartedAloneMakesTheProfileHolderFromTheStore) {
    // No hangar has run before this battle, so no profile holder exists yet and the stored name is
    // its source. No aircraft is stored, hence the 0 below.
    battle(0, false, [](runtime::KeyValueStore& s) { s.set_string("playername", "Ace"); });
    ASSERT_TRUE(MAINCONTROLLER::DataObject::DO);
    EXPECT_EQ(MAINCONTROLLER::DataObject::DO->dataobject.player.name, "Ace");
    EXPECT_EQ(MAINCONTROLLER::DataObject::DO->dataobject.player.aircraft, 0);
    // A persistent object outlives the change of scene, so the profile can travel on to the
    // hangar.
    EXPECT_TRUE(MAINCONTROLLER::DataObject::DO->game_object().persistent());
}

TEST_F(GameManagerTest, GameOverDestroysTheJetAndStartsTheResultsOnce) {
    GAME_MANAGER& gm = battle(0);
    engine->step(0.02f);
    gm.gameover();
    // The second call comes before any frame has run, so the guard must take hold within the first
    // call itself.
    gm.gameover();
    engine->step(0.02f);
    EXPECT_FALSE(gm.player);
    EXPECT_EQ(engine->events().recorded_of_type("gameover").size(), 1u);
}

TEST_F(GameManagerTest, ExitGoesBackToTheHangar) {
    GAME_MANAGER& gm = battle(0);
    gm.exit();
    // The scene change is not expected at once; ten frames leave time for it.
    engine->run_frames(10, 0.02f);
    EXPECT_EQ(engine->active_scene().name(), "0HANGAR_SCENE");
}

}  // namespace
