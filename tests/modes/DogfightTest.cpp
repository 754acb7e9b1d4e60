/*
 * Runs dogfights in the battle scene and checks spawns, score, timing and name tags. battle()
 * stores the mode, builds an engine on a store in a temporary folder, loads the scene with event
 * recording on and plays the first frame. From there a test advances time with run() or step() and
 * scores with kill(). Many outcomes are read from the recorded "spawn", "kill" and "gameover"
 * events, whose time and frame show when something happened, not just that it did. Time is counted
 * in fixed frames, so a second is 60 steps whatever the wall clock says.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "flight/FlightSystem.h"
#include "modes/OtherPlayerCanvas.h"
#include "modes/enemyvsmanager.h"
#include "profile/DataObject.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/camera/Camera.h"
#include "runtime/graphics/MeshRenderer.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/OnlineServices.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InterfaceTypes.h"
#include "runtime/ui/Text.h"

namespace {

using MAINCONTROLLER::GAME_MANAGER;
using runtime::Engine;
using runtime::GameObject;
using runtime::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// The dogfights in the real battle scene, played without a pilot bot: the
// kills are dealt by the test, the computer pilots are disarmed and no jet
// can be hurt otherwise, so the score is the test's alone.
class DogfightTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/skyduel-dogfight-XXXXXX";
        data_ = mkdtemp(pattern);
        setenv("SKYDUEL_DATA_DIR", data_.c_str(), 1);
        runtime::OnlineServices::set_embedded_backend(nullptr);
        game::register_types(registry);
    }
    void TearDown() override {
        // The engine goes first, since it holds a plain pointer to store_ and the store's file
        // lies in the folder removed below.
        engine_.reset();
        unsetenv("SKYDUEL_DATA_DIR");
        std::filesystem::remove_all(data_);
    }
    // Starts the battle scene in `mode`; `pilots` may fill the versus
    // record first, as the hangar's lobby does.
    GAME_MANAGER& battle(int mode,
                         const std::function<void(MAINCONTROLLER::vsdata&)>& pilots = {}) {
        // Replaces store_ while an engine from an earlier call would still point to the old one,
        // so a test that calls battle() in a loop resets engine_ at the end of each pass. The file
        // stays the same and "mode" is overwritten.
        store_ = std::make_unique<runtime::KeyValueStore>(data_ / "store.db");
        store_->set_int("mode", mode);
        engine_ = make_engine();
        engine_->set_store(store_.get());
        runtime::start_interface_services(*engine_);
        engine_->events().set_recording(true);
        engine_->load_scene_now("1MODES_SCENE");
        auto& profile = MAINCONTROLLER::DataObject::CreateFromStore(*engine_);
        if (pilots) pilots(profile.dataobject);
        step();
        return *GAME_MANAGER::instance;
    }
    // One frame, with every computer pilot disarmed and every jet kept whole
    // (a pilot that flies into a hill would score for the other side).
    void step() {
        // The guards are set after the frame and again on every frame, since respawned jets arrive
        // without them. A jet spawned in this frame is thus covered before the next one runs.
        engine_->step(kFrame);
        for (auto* flight : engine_->find_objects_of_type<Stratoform::FlightSystem>()) {
            flight->WeaponControl.reset();
            flight->Invulnerable = true;
        }
        // There is no player jet in the second between a death and the return, so finding none is
        // normal.
        if (GameObject* jet = engine_->find_with_tag("Player")) {
            if (auto* holder = jet->get_component<Armament::DamageManager>())
                holder->Invulnerable = true;
        }
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 2.5 s gives 150.5, cut to 150 steps.
        for (int f = 0; f < static_cast<int>(seconds * 60.0 + 0.5); ++f) step();
    }
    // A kill dealt to `tag`'s first object: all its hit points at once.
    void kill(const char* tag) {
        GameObject* o = engine_->find_with_tag(tag);
        // A failed ASSERT in this helper leaves the helper alone; the test itself goes on.
        ASSERT_TRUE(o) << "no " << tag;
        kill(*o);
    }
    void kill(GameObject& o) {
        auto* holder = o.get_component<Armament::DamageManager>();
        ASSERT_TRUE(holder);
        // step() has made the jet invulnerable, so the guard is lifted just before the hit. The
        // next step() puts it on whatever jets are there then.
        holder->Invulnerable = false;
        holder->ApplyDamage(holder->HP);
    }
    std::vector<runtime::event_json> events(const char* type) const {
        return engine_->events().recorded_of_type(type);
    }
    std::vector<runtime::event_json> spawns_of(const char* tag) const {
        std::vector<runtime::event_json> found;
        for (const auto& e : events("spawn"))
            if (e["tag"] == tag) found.push_back(e);
        return found;
    }
    Vector3 position_of(const char* path) const {
        return engine_->find(path)->transform().position();
    }

    std::unique_ptr<Engine> make_engine() const {
        runtime::EngineOptions options;
        options.registry = &registry;
        return std::make_unique<Engine>(options);
    }

    // Members are destroyed in reverse order, so engine_ goes before the store and the registry it
    // points to; keep this order.
    runtime::Registry registry;
    std::filesystem::path data_;
    std::unique_ptr<runtime::KeyValueStore> store_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(DogfightTest, TheEnemysHealthAndSpeedGrowWithItsLevelAndItFliesTheRecordsPaint) {
    struct Case {
        int level, hp;
        float speed;
    };
    // The cases fit 50 + 5 * level hit points and 50 + 2 * level speed: level 14 gives 50 + 70 =
    // 120 and 50 + 28 = 78.
    for (const Case& c : {Case{0, 50, 50.0f}, Case{10, 100, 70.0f}, Case{14, 120, 78.0f}}) {
        battle(1, [&](MAINCONTROLLER::vsdata& v) {
            v.enemyone.level = c.level;
            v.enemyone.texture = 3;
        });
        step();
        GameObject* enemy = engine_->find_with_tag("Enemy");
        ASSERT_TRUE(enemy);
        auto* flight = enemy->get_component<Stratoform::FlightSystem>();
        EXPECT_EQ(flight->HP, c.hp) << "level " << c.level;
        EXPECT_FLOAT_EQ(flight->Speed, c.speed) << "level " << c.level;
        auto* model = enemy->find_child("Model")->get_component<runtime::MeshRenderer>();
        EXPECT_EQ(model->material.main_texture_path(), "Demo/JetPaint_3");
        engine_.reset();
    }
}

TEST_F(DogfightTest, TwoOpponentsOnOneModelKeepTheirOwnPaint) {
    battle(2, [](MAINCONTROLLER::vsdata& v) {
        v.enemyone.texture = 1;
        v.enemytwo.texture = 9;
    });
    run(2.5);
    auto enemies = engine_->find_all_with_tag("Enemy");
    ASSERT_EQ(enemies.size(), 2u);
    std::set<std::string> paints;
    for (GameObject* e : enemies)
        paints.insert(e->find_child("Model")
                          ->get_component<runtime::MeshRenderer>()
                          ->material.main_texture_path());
    // A set drops duplicates, so two jets sharing one paint would give one entry. Texture 1 gives
    // JetPaint_1, while 9 gives EnemyPaint.
    EXPECT_EQ(paints, (std::set<std::string>{"Demo/JetPaint_1", "EnemyVehicles/EnemyPaint"}));
}

TEST_F(DogfightTest, OneVersusOneWonThreeToTwoWithThePlayerBackOneSecondAfterEachDeath) {
    GAME_MANAGER& gm = battle(1);
    // Alternating victims give 3 to 2. The 1.5 s before each kill is longer than the player's 1 s
    // return, so that a victim is there.
    for (const char* victim : {"Enemy", "Player", "Enemy", "Player", "Enemy"}) {
        run(1.5);
        kill(victim);
    }
    run(2.0);
    // One enemy at a time, each (re)spawned at the battle's place within the spread.
    auto enemies = spawns_of("Enemy");
    ASSERT_EQ(enemies.size(), 3u);
    for (const auto& kill : events("kill")) {
        if (kill["tag"] != "Enemy" || kill == events("kill").back()) continue;
        EXPECT_TRUE(std::any_of(enemies.begin(), enemies.end(), [&](const auto& s) {
            return s["frame"] == kill["frame"];
        })) << "an enemy is respawned at once";
    }
    // The player's jet is back 1 s after each death.
    auto players = spawns_of("Player");
    ASSERT_EQ(players.size(), 3u);
    std::vector<double> deaths;
    for (const auto& kill : events("kill"))
        if (kill["tag"] == "Player") deaths.push_back(kill["t"]);
    ASSERT_EQ(deaths.size(), 2u);
    // players[0] is the spawn at the start, so death i belongs to players[i + 1]. Two frames,
    // about 0.033 s, are allowed for the timer to land on a frame.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(players[i + 1]["t"].get<double>() - deaths[i], 1.0, 2 * kFrame);
    // The third kill ends the battle at once: no fourth enemy.
    auto over = events("gameover");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0]["mode"], 1);
    EXPECT_EQ(over[0]["teamkill"], 3);
    EXPECT_EQ(over[0]["enemykill"], 2);
    EXPECT_EQ(over[0]["frame"], events("kill").back()["frame"]);
    EXPECT_EQ(gm.teamkill, 3);
    EXPECT_EQ(engine_->find_with_tag("Enemy"), nullptr);
}

TEST_F(DogfightTest, TheOneVersusOneEnemyAlwaysComesBackAtTheSamePlace) {
    battle(1);
    const Vector3 place = position_of("/VsSpawnPoints/North");
    for (int i = 0; i < 2; ++i) {  // the third kill ends the battle
        run(1.0);
        kill("Enemy");
        // The respawned enemy, where it was placed in the same frame.
        GameObject* enemy = nullptr;
        // In this frame the destroyed enemy can still be found under the tag, marked as pending;
        // the one not marked is its replacement.
        for (GameObject* e : engine_->find_all_with_tag("Enemy"))
            if (!e->destroy_pending()) enemy = e;
        ASSERT_TRUE(enemy);
        // Whole numbers from -10 up to but not including 10 leave 20 places on each axis, -10 to
        // 9; the height is the spawn point's own.
        const Vector3 offset = enemy->transform().position() - place;
        EXPECT_GE(offset.x, -10.0f);
        EXPECT_LT(offset.x, 10.0f);
        EXPECT_GE(offset.z, -10.0f);
        EXPECT_LT(offset.z, 10.0f);
        EXPECT_EQ(offset.y, 0.0f);
        EXPECT_EQ(offset.x, std::round(offset.x)) << "whole-number offsets";
        EXPECT_EQ(enemy->transform().rotation(), runtime::Quaternion::identity());
    }
}

TEST_F(DogfightTest, TwoVersusTwoSpawnsAtZeroTwoAndFourSecondsAndIsDrawnOneAllAtTheCountdown) {
    GAME_MANAGER& gm = battle(2);
    run(5.0);
    auto enemies = spawns_of("Enemy");
    auto friends = spawns_of("friend");
    ASSERT_EQ(enemies.size(), 2u);
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_NEAR(enemies[0]["t"].get<double>(), 0.0, 0.05);
    EXPECT_NEAR(enemies[1]["t"].get<double>(), 2.0, 0.05);
    EXPECT_NEAR(friends[0]["t"].get<double>(), 4.0, 0.05);
    std::set<int> numbers;
    for (GameObject* e : engine_->find_all_with_tag("Enemy"))
        numbers.insert(e->get_component<MAINCONTROLLER::enemyvsmanager>()->enemynumber);
    EXPECT_EQ(numbers, (std::set<int>{0, 1}));

    // Enemy two and the friend each come back at once, enemy two as enemy two.
    GameObject* two = nullptr;
    for (GameObject* e : engine_->find_all_with_tag("Enemy"))
        if (e->get_component<MAINCONTROLLER::enemyvsmanager>()->enemynumber == 1) two = e;
    ASSERT_TRUE(two);
    // Killing enemy two is a point for the player's side and losing the friend one for the other,
    // which makes the 1 to 1 checked at the end.
    kill(*two);
    kill("friend");
    step();
    step();
    EXPECT_EQ(spawns_of("Enemy").size(), 3u);
    EXPECT_EQ(spawns_of("friend").size(), 2u);
    numbers.clear();
    for (GameObject* e : engine_->find_all_with_tag("Enemy"))
        numbers.insert(e->get_component<MAINCONTROLLER::enemyvsmanager>()->enemynumber);
    EXPECT_EQ(numbers, (std::set<int>{0, 1}));

    // About 5 s have passed, so 60 more go beyond the countdown's end at 60 s; the rest also shows
    // that gameover is reported once.
    run(60.0);
    auto over = events("gameover");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_NEAR(over[0]["t"].get<double>(), 60.0, 0.05);
    EXPECT_EQ(over[0]["teamkill"], 1);
    EXPECT_EQ(over[0]["enemykill"], 1);
    EXPECT_FLOAT_EQ(gm.targetTime, 0.0f);
}

TEST_F(DogfightTest, InTwoVersusTwoTheThirdKillEndsTheBattleAlthoughTheEnemyWouldRespawn) {
    GAME_MANAGER& gm = battle(2);
    run(5.0);
    // Puts the score one short of three, so the next kill decides the battle.
    gm.teamkill = 2;
    kill("Enemy");
    step();
    EXPECT_EQ(events("gameover").size(), 1u);
    EXPECT_EQ(spawns_of("Enemy").size(), 2u) << "no respawn after the deciding kill";
}

TEST_F(DogfightTest, ANameTagFollowsItsJetHidesBehindTheCameraAndGoesWithTheJet) {
    battle(2);
    run(4.5);
    GameObject* enemy = engine_->find_with_tag("Enemy");
    GameObject* wingman = engine_->find_with_tag("friend");
    ASSERT_TRUE(enemy && wingman);
    auto* enemy_tag = enemy->get_component<MAINCONTROLLER::OtherPlayerCanvas>();
    auto* friend_tag = wingman->get_component<MAINCONTROLLER::OtherPlayerCanvas>();
    ASSERT_TRUE(enemy_tag->bar && friend_tag->bar);
    EXPECT_EQ(enemy_tag->bar->parent()->name(), "Canvas");
    EXPECT_EQ(enemy_tag->Name->text, enemy_tag->othername);
    EXPECT_FALSE(enemy_tag->othername.empty());
    const float alpha = 100.0f / 255.0f;
    EXPECT_EQ(enemy_tag->barFilled->color, runtime::Color(1, 0, 0, alpha));
    EXPECT_EQ(friend_tag->barFilled->color, runtime::Color(0, 1, 0, alpha));

    runtime::Camera* camera = runtime::Camera::main();
    ASSERT_TRUE(camera);
    auto place = [&](float ahead) {
        const auto& eye = camera->transform();
        // A negative `ahead` puts the jet behind the camera: -300 lies 300 units back along its
        // view. The place is taken from where the camera is now, so place() is called again after
        // each switch of the pause.
        enemy->transform().set_position(eye.position() + eye.forward() * ahead);
        engine_->step(kFrame);
        engine_->step(kFrame);
    };
    place(-300.0f);
    EXPECT_FALSE(enemy_tag->bar->active_self()) << "behind the camera";
    place(300.0f);
    EXPECT_TRUE(enemy_tag->bar->active_self()) << "back in view";
    const std::string distance = enemy_tag->Distance->text;
    EXPECT_EQ(distance.substr(distance.size() - 2), " M");
    // std::stof reads the number and stops at the blank before the "M". Half a unit of difference
    // allows for a label rounded to a whole number.
    EXPECT_NEAR(std::stof(distance), enemy_tag->dis, 0.5f);
    // It stands above the whole canvas, so it keeps off the pause panel.
    GAME_MANAGER::instance->pauseandplay();
    place(300.0f);
    EXPECT_FALSE(enemy_tag->bar->active_self()) << "under the pause panel";
    GAME_MANAGER::instance->pauseandplay();
    place(300.0f);
    EXPECT_TRUE(enemy_tag->bar->active_self()) << "playing again";

    // The reference is copied out first, because enemy_tag points into the jet and must not be
    // read once the jet is destroyed. The copy tests false when its object is gone.
    runtime::Ref<GameObject> bar = enemy_tag->bar;
    kill("Enemy");
    step();
    EXPECT_FALSE(bar) << "the tag goes with its jet";
}

TEST_F(DogfightTest, ADogfightManagerSwitchedOnInAnotherModeSpawnsNothing) {
    // battle() is not used here: it plays a frame before returning, while these managers are
    // switched on before any frame has run.
    store_ = std::make_unique<runtime::KeyValueStore>(data_ / "store.db");
    store_->set_int("mode", 0);
    engine_ = make_engine();
    engine_->set_store(store_.get());
    runtime::start_interface_services(*engine_);
    engine_->events().set_recording(true);
    engine_->load_scene_now("1MODES_SCENE");
    // Inactive objects are found through their parent.
    engine_->find("/Modes")->find_child("OneVsOne")->set_active(true);
    engine_->find("/Modes")->find_child("TwoVsTwo")->set_active(true);
    // Five seconds go past 4 s, the last of the opening spawns in two versus two.
    run(5.0);
    EXPECT_TRUE(spawns_of("Enemy").empty());
    EXPECT_TRUE(spawns_of("friend").empty());
}

TEST_F(DogfightTest, AModeTheSceneCannotPlayIsReportedAndPlayedAsWaveSurvival) {
    runtime::LogCapture log;
    // A mission on the wave scene is the battle mode's to refuse; a value no
    // mode has never leaves the store's range check.
    const std::pair<int, const char*> cases[] = {{3, "wave survival (mode 0) is played"},
                                                 {7, "Stored key \"mode\" holds 7"},
                                                 {-1, "Stored key \"mode\" holds -1"}};
    for (const auto& [stored, message] : cases) {
        GAME_MANAGER& gm = battle(stored);
        EXPECT_EQ(gm.mode, 0) << "stored " << stored;
        EXPECT_TRUE(engine_->find("/Modes/Waves")) << "stored " << stored;
        EXPECT_TRUE(log.contains(message)) << "stored " << stored;
        // The capture lasts over all cases, so it is emptied; otherwise an earlier case's message
        // could satisfy a later check.
        log.clear();
        engine_.reset();
    }
}

}  // namespace
