/*
 * The death handlers are run against a real GAME_MANAGER in a reduced battle scene. battle()
 * writes the scene and the player's jet, stores the mode, loads the scene and steps it until the
 * manager has made its player. The tests then deal lethal damage and read the outcome from the
 * manager's counters, its player reference, the events and the radar markers.
 */
#include "WeaponsTestSupport.h"
#include "battle/GAME_MANAGER.h"
#include "runtime/camera/Camera.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/ui/InterfaceTypes.h"
#include "weapons/EnemyDead.h"
#include "weapons/PlayerDead.h"

namespace weapons_test {
namespace {

using MAINCONTROLLER::GAME_MANAGER;

// The battle manager's scene, cut down to what the death handlers talk to.
const char* kBattle = R"({"objects": [
  {"name": "SpawnPoint", "transform": {"position": [0, 100, 0]}},
  {"name": "MainCamera", "components": [{"type": "Camera::Camera"}]},
  {"name": "RadarManager", "components": [{"type": "Services::MarkerService",
    "fields": {"indicators": [{"name": "enemy"}, {"name": "missile"}, {"name": "friend"}]}}]},
  {"name": "Modes", "children": [{"name": "Waves"}, {"name": "OneVsOne"}, {"name": "TwoVsTwo"}]},
  {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER", "fields": {
    "spawnpoint": "@/SpawnPoint", "Maincamera": "@/MainCamera",
    "modemanager": ["@/Modes/Waves", "@/Modes/OneVsOne", "@/Modes/TwoVsTwo"]}}]}
]})";

// With 50 hit points a single ApplyDamage(50) is fatal, and without gravity the jet does not fall
// while the test runs.
const char* kJet = R"({"object": {"name": "AircraftJet_0", "tag": "Player", "components": [
  {"type": "Physics::Rigidbody", "fields": {"useGravity": false}},
  {"type": "Armament::DamageManager", "fields": {"HP": 50}},
  {"type": "Armament::PlayerDead"}]}})";

class DeathHandlerTest : public WeaponsTest {
  protected:
    // The mode is put in the store before the scene loads, so the manager finds it when it starts.
    // The returned reference lives in the current engine and is invalid after a reset.
    GAME_MANAGER& battle(int mode) {
        assets.write("resources/PlayerVehicles/AircraftJet_0.json", kJet);
        assets.write("scenes/1MODES_SCENE.json", kBattle);
        assets.scenes({"Empty", "1MODES_SCENE", "0HANGAR_SCENE"});
        assets.write("scenes/0HANGAR_SCENE.json", "{\"objects\": []}");
        start_game([&](KeyValueStore& s) { s.set_int("mode", mode); });
        engine->load_scene_now("1MODES_SCENE");
        engine->step(0.02f);
        engine->step(0.02f);
        return *engine->find("GameManager")->get_component<GAME_MANAGER>();
    }
};

TEST_F(DeathHandlerTest, InADogfightThePlayersDeathRespawnsUntilTheThirdLossEndsTheBattle) {
    struct Case {
        int losses_before;
        bool respawns, ends;
    };
    // enemykill counts the player's losses. From 1 the death makes it 2 and a new jet comes; from
    // 2 it makes 3 and the battle ends; from 3 it makes 4, which neither respawns nor ends
    // anything, so the end is tied to reaching exactly three.
    for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{3, false, false}}) {
        GAME_MANAGER& gm = battle(1);
        ASSERT_TRUE(gm.player);
        auto* handler = gm.player->get_component<Armament::PlayerDead>();
        ASSERT_TRUE(handler);
        EXPECT_EQ(handler->mode, 1);
        gm.enemykill = c.losses_before;
        // The old jet is remembered because a respawn is recognised by the manager holding a
        // different player than before.
        runtime::Ref<GameObject> jet = gm.player;
        jet->get_component<Armament::DamageManager>()->ApplyDamage(50);
        jet->get_component<Armament::DamageManager>()->ApplyDamage(50);  // no second report
        EXPECT_EQ(gm.enemykill, c.losses_before + 1) << "losses " << c.losses_before;
        EXPECT_EQ(gm.gameover_started(), c.ends) << "losses " << c.losses_before;
        // 100 frames of 0.02 s are 2 s, enough for the respawn and for the game over event.
        engine->run_frames(100, 0.02f);  // the respawn comes a second later
        bool respawned = gm.player && gm.player.get() != jet.get();
        EXPECT_EQ(respawned, c.respawns) << "losses " << c.losses_before;
        EXPECT_EQ(events("gameover"), c.ends ? 1u : 0u);
        // A fresh engine for each case also starts an empty event log, so the game over count
        // above needs no earlier value subtracted.
        engine.reset();
    }
}

TEST_F(DeathHandlerTest, AnEnemyKeepsAMarkerWhileAliveAndADogfightKillIsCounted) {
    GAME_MANAGER& gm = battle(1);
    auto& markers = *engine->find("RadarManager")->get_component<MarkerService>();
    Armament::DamageManager& enemy = holder("Enemy", {0, 100, 300}, 20);
    enemy.game_object().add_component<Armament::EnemyDead>();
    engine->step(0.02f);
    // The kind is the position in the radar's indicator list, where 0 is "enemy".
    EXPECT_EQ(markers.kind_of(enemy.transform()), 0);
    const int kills = gm.teamkill;
    enemy.ApplyDamage(20);
    // Marker and count are checked without stepping a frame: both must change within the
    // ApplyDamage call itself.
    EXPECT_FALSE(markers.has_marker(enemy.transform()));
    EXPECT_EQ(gm.teamkill, kills + 1);
}

}  // namespace
}  // namespace weapons_test
