/*
 * Plays missions in a generated scene and checks what they do over time: briefing lines, spawn
 * times and tags, the kill count that wins, and how the result is stored and reported. A test
 * usually builds a component entry with mission_entry and hands it to play, which writes the
 * scene, starts the game and steps one frame; run_to and kills then move the simulated clock.
 * Results are read from the recorded events, the key-value store and the scene objects. The
 * helpers that use the battle manager need play to have run first.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "modes/Mission.h"
#include "runtime/DataError.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/ui/Text.h"
#include "weapons/DamageManager.h"

namespace {

using MAINCONTROLLER::GAME_MANAGER;
using MAINCONTROLLER::Mission;
using runtime::GameObject;
using runtime::Vector3;

const char* kJet = R"({"object": {"name": "AircraftJet_0", "tag": "Player", "components": [
  {"type": "Physics::Rigidbody", "fields": {"useGravity": false}},
  {"type": "Armament::DamageManager", "fields": {"HP": 50}},
  {"type": "Armament::PlayerDead"}]}})";

// The template's own tag shows which spawns the mission tagged.
const char* kEnemy = R"({"object": {"name": "Raider", "tag": "Raider", "components": [
  {"type": "Armament::DamageManager", "fields": {"HP": 10}},
  {"type": "Armament::EnemyDead"}]}})";

// A mission scene: the battle manager, the player's spawn point, a HUD
// group and a briefing with its label, and the mission with its three
// spawn points. `mission` is the component entry.
std::string mission_scene(const std::string& mission) {
    // The mission entry is pasted in as raw text, so it has to be one complete JSON object. The
    // briefing starts inactive and the HUD active, the reverse of what the first frame of a
    // mission should leave, so the checks on both prove that the mission switched them.
    return R"({"objects": [
  {"name": "SpawnPoint", "transform": {"position": [1000, 400, 1000]}},
  {"name": "RadarManager", "components": [{"type": "Services::MarkerService"}]},
  {"name": "HUD"},
  {"name": "Briefing", "active": false, "children": [
    {"name": "Message", "components": [{"type": "UI::Text"}]}]},
  {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER",
    "fields": {"spawnpoint": "@/SpawnPoint"}}]},
  {"name": "Mission", "components": [)" +
           mission + R"(], "children": [
    {"name": "P0", "transform": {"position": [0, 400, 3000]}},
    {"name": "P1", "transform": {"position": [3000, 400, 0]}},
    {"name": "P2", "transform": {"position": [3000, 400, 3000]}}]}
]})";
}

std::string mission_entry(const std::string& type, int enemy_entries = 1,
                          const std::string& more = "") {
    std::string enemies;
    // The separator goes in front of each entry but the first, so a count of 0 gives a valid empty
    // list and 2 gives the same reference twice.
    for (int i = 0; i < enemy_entries; ++i)
        enemies += std::string(i ? ", " : "") + "\"res:Raider\"";
    return R"({"type": "MAINCONTROLLER::)" + type + R"(", "fields": {
      "gamemanager": "@/GameManager#MAINCONTROLLER::GAME_MANAGER",
      "missionspawnpoints": ["@/Mission/P0", "@/Mission/P1", "@/Mission/P2"],
      "missionenemies": [)" +
           enemies + R"(], "uielements": ["@/HUD", "@/Briefing"],
      "messagemission": "@/Briefing/Message#UI::Text",
      "missionname": "Operation Dawn",
      "missioninfo": ["Line one", "Line two", "Line three", "Line four"])" +
           more + "}}";
}

// Twenty steps make one simulated second, so a margin of 0.1 s around a timed event is two frames.
constexpr float kFrame = 0.05f;

class MissionTest : public rt_test::RuntimeTest {
  protected:
    // The scenes name their components by type string, so the types must be registered before a
    // test loads one.
    MissionTest() { game::register_types(registry); }
    void SetUp() override {
        RuntimeTest::SetUp();
        assets.write("resources/PlayerVehicles/AircraftJet_0.json", kJet);
        assets.write("resources/Raider.json", kEnemy);
        assets.write("scenes/0HANGAR_SCENE.json", "{\"objects\": []}");
    }
    // Loads the mission scene (stored "mode" 0: a mission scene plays its
    // mission whatever is stored) and runs its first frame.
    Mission& play(const std::string& entry) {
        assets.write("scenes/MISSION.json", mission_scene(entry));
        assets.scenes({"MISSION", "0HANGAR_SCENE"});
        // The win flag is set beforehand so that a 0 read later can only come from the mission
        // clearing it.
        start_game([](runtime::KeyValueStore& s) { s.set_int("win", 1); });
        engine->load_scene_now("MISSION");
        engine->step(kFrame);
        // Fetched again on each call, because every call starts a new game with its own battle
        // manager.
        gm = GAME_MANAGER::instance.get();
        return *engine->find("Mission")->get_component<Mission>();
    }
    // The argument is a point on the engine clock, not a duration, and a time already passed does
    // nothing. The small tolerance keeps rounding in the summed frame times from costing one step
    // too many.
    void run_to(double t) {
        while (engine->time_state().time + 1e-9 < t) engine->step(kFrame);
    }
    // `n` more kills of the player's side, a frame apart.
    void kills(int n) {
        // The frame after each kill lets the mission see every value of the count. Adding all
        // kills at once would jump over the values at which something is due.
        for (int i = 0; i < n; ++i) {
            gm->Addkilled();
            engine->step(kFrame);
        }
    }
    // The player's jet records a spawn event too and is taken off here. With no spawn recorded at
    // all the unsigned subtraction would wrap to a huge number, so this is only for use after
    // play.
    std::size_t spawned() const { return engine->events().recorded_of_type("spawn").size() - 1; }
    std::string briefing() const {
        return engine->find("/Briefing/Message")->get_component<runtime::Text>()->text;
    }
    std::vector<runtime::event_json> outcome() const {
        return engine->events().recorded_of_type("mission");
    }

    GAME_MANAGER* gm = nullptr;
};

TEST_F(MissionTest, IncompleteMissionDataFailsToLoadNamingFileObjectAndField) {
    struct Case {
        std::string entry, field;
    };
    const std::string full = mission_entry("Missionone");
    // Swaps one piece of the complete entry for another. The piece must match the text of
    // mission_entry exactly: if it is not found, replace throws out_of_range.
    auto without = [&](const std::string& cut, const std::string& instead) {
        std::string e = full;
        e.replace(e.find(cut), cut.size(), instead);
        return e;
    };
    // The first case leaves one spawn point of three, the second an empty enemy list. Everything
    // else stays complete, so the reported field can only be the one that was cut.
    for (const Case& c :
         {Case{without(R"("@/Mission/P0", "@/Mission/P1", "@/Mission/P2")", R"("@/Mission/P0")"),
               "MAINCONTROLLER::Missionone.missionspawnpoints"},
          Case{without(R"("res:Raider")", ""), "MAINCONTROLLER::Missionone.missionenemies"}}) {
        assets.write("scenes/MISSION.json", mission_scene(c.entry));
        assets.scenes({"MISSION"});
        start_game();
        try {
            engine->load_scene_now("MISSION");
            // Reached only when the load returned normally, which would mean that the incomplete
            // data was accepted.
            ADD_FAILURE() << "loaded without " << c.field;
        } catch (const runtime::DataError& e) {
            EXPECT_NE(e.file().find("MISSION.json"), std::string::npos) << e.what();
            EXPECT_EQ(e.object_path(), "/Mission");
            EXPECT_EQ(e.field(), c.field);
        }
    }
}

TEST_F(MissionTest, TheBriefingOfMissionOneChangesAt2_8_14And20sAndTheFirstEnemyComesAt24s) {
    play(mission_entry("Missionone", 5));
    // The fallback of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(store->get_int("win", -1), 0) << "a mission starts unwon";
    EXPECT_EQ(gm->mode, 3);
    EXPECT_FALSE(engine->find("/HUD"));
    EXPECT_TRUE(engine->find("/Briefing"));
    EXPECT_EQ(briefing(), "Operation Dawn");
    const struct {
        double at;
        const char* text;
    } lines[] = {{2, "Line one"}, {8, "Line two"}, {14, "Line three"}, {20, "Line four"}};
    // Each line is checked two frames before and two frames after its time: the one due at 2 s
    // must be absent at 1.9 and present at 2.1.
    for (const auto& line : lines) {
        run_to(line.at - 0.1);
        EXPECT_NE(briefing(), line.text) << line.at;
        run_to(line.at + 0.1);
        EXPECT_EQ(briefing(), line.text) << line.at;
    }
    run_to(23.9);
    EXPECT_EQ(spawned(), 0u);
    EXPECT_FALSE(engine->find("/HUD"));
    // The first spawn, the return of the HUD and the end of the briefing all fall between 23.9 and
    // 24.1 s.
    run_to(24.1);
    EXPECT_EQ(spawned(), 1u);
    EXPECT_TRUE(engine->find("/HUD"));
    EXPECT_FALSE(engine->find("/Briefing"));
    run_to(41.0);
    EXPECT_EQ(spawned(), 5u);
}

TEST_F(MissionTest, EachMissionIsWonAtItsKillCount) {
    struct Case {
        std::string type;
        int entries, kills;
    };
    for (const Case& c :
         {Case{"Missionone", 5, 5}, Case{"Missiontwo", 1, 6}, Case{"Missionseven", 1, 15},
          Case{"Missionnine", 1, 6}, Case{"Missionten", 1, 5}}) {
        play(mission_entry(c.type, c.entries));
        // Stops one kill short of the goal, so a mission that counts one too few is caught before
        // the last kill is added.
        kills(c.kills - 1);
        EXPECT_FALSE(gm->gameover_started()) << c.type << " won early";
        kills(1);
        EXPECT_TRUE(gm->gameover_started()) << c.type;
        EXPECT_EQ(store->get_int("win", 0), 1) << c.type;
        engine->step(kFrame);
        ASSERT_EQ(outcome().size(), 1u) << c.type;
        EXPECT_EQ(outcome()[0]["mission"], c.type);
        EXPECT_EQ(outcome()[0]["result"], "won");
        // One more simulated second shows that neither the game over nor the outcome is reported
        // again while the count stays at its goal.
        engine->run_frames(20, kFrame);
        EXPECT_EQ(engine->events().recorded_of_type("gameover").size(), 1u) << c.type;
        EXPECT_EQ(outcome().size(), 1u) << c.type;
        // The scene objects go with the engine, so gm must not be used again until the next play
        // call has set it.
        engine.reset();
    }
}

TEST_F(MissionTest, MissionsFiveAndEightHaveNoKillCondition) {
    for (const char* type : {"Missionfive", "Missioneight"}) {
        play(mission_entry(type));
        // Well above 15, the highest winning count among the missions tested above.
        kills(40);
        EXPECT_FALSE(gm->gameover_started()) << type;
        engine.reset();
    }
}

TEST_F(MissionTest, TheReinforcementGroupComesOnceWhenTheCountFirstReachesItsValue) {
    Mission& m = play(mission_entry("Missionthree"));
    run_to(55.0);  // the schedule is done
    EXPECT_EQ(spawned(), 3u);
    // Three kills leave the total at the three scheduled enemies. The fourth brings three more,
    // which makes six.
    kills(3);
    EXPECT_EQ(spawned(), 3u);
    kills(1);  // 4
    EXPECT_EQ(spawned(), 6u);
    EXPECT_TRUE(m.reinforced());
    // Five seconds with the count resting at 4: a mission that compared the count on every frame
    // without remembering the group would spawn it again here.
    engine->run_frames(100, kFrame);  // the count stays at 4
    kills(1);
    EXPECT_EQ(spawned(), 6u);
}

TEST_F(MissionTest, MissionTwoTagsOnlyItsFirstEnemy) {
    Mission& m = play(mission_entry("Missiontwo"));
    run_to(80.0);
    auto spawns = engine->events().recorded_of_type("spawn");
    ASSERT_EQ(spawns.size(), 7u);  // the jet and six enemies
    // Index 0 is the jet, so the first enemy is at index 1. The later ones keep the tag from their
    // template.
    EXPECT_EQ(spawns[1]["tag"], "Enemy");
    for (std::size_t i = 2; i < spawns.size(); ++i) EXPECT_EQ(spawns[i]["tag"], "Raider");
    EXPECT_TRUE(m.objone);
}

TEST_F(MissionTest, MissionTenSpawnsWithin500OfWhereThePlayersJetIs) {
    play(mission_entry("Missionten"));
    run_to(24.5);
    GameObject* jet = engine->find_with_tag("Player");
    ASSERT_TRUE(jet);
    // The jet drifts a little: each spawn is checked against it at that frame.
    std::size_t seen = 0;
    // The time limit ends the loop when too few enemies appear, and the count after it then fails
    // instead of the test hanging.
    while (seen < 3 && engine->time_state().time < 40.0) {
        const Vector3 at = jet->transform().position();
        engine->step(kFrame);
        for (GameObject* e : engine->find_all_with_tag("Enemy")) {
            // A hit point value of 10 comes straight from the template and marks an enemy not yet
            // measured. Raising it to 11 below means each enemy is measured once, on the first
            // frame this loop meets it, before its own movement can blur the distance.
            if (e->get_component<Armament::DamageManager>()->HP != 10) continue;
            const Vector3 d = e->transform().position() - at;
            EXPECT_LE(std::abs(d.x), 500.0f);
            EXPECT_LE(std::abs(d.z), 500.0f);
            e->get_component<Armament::DamageManager>()->HP = 11;  // seen
            ++seen;
        }
    }
    EXPECT_EQ(seen, 3u);
}

TEST_F(MissionTest, ThePlayersDeathDuringTheBriefingLosesTheMissionAtOnce) {
    play(mission_entry("Missionfour"));
    run_to(10.0);
    // The jet has exactly 50 hit points, so this one hit kills it, well before the first enemy is
    // due.
    engine->find_with_tag("Player")->get_component<Armament::DamageManager>()->ApplyDamage(50);
    engine->step(kFrame);
    EXPECT_TRUE(gm->gameover_started());
    EXPECT_EQ(store->get_int("win", -1), 0);
    ASSERT_EQ(outcome().size(), 1u);
    EXPECT_EQ(outcome()[0]["mission"], "Missionfour");
    EXPECT_EQ(outcome()[0]["result"], "lost");
    run_to(60.0);
    EXPECT_EQ(spawned(), 3u) << "the schedule itself runs on";
}

}  // namespace
