#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "battle/Rotateneg.h"
#include "modes/wave_manager.h"
#include "profile/CloudManager.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/camera/FollowCamera.h"
#include "runtime/input/InputState.h"
#include "runtime/input/Joystick.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/ui/InterfaceTypes.h"
#include "runtime/ui/RectTransform.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponLauncher.h"

namespace {

using MAINCONTROLLER::GAME_MANAGER;
using runtime::Engine;
using runtime::GameObject;

// A jet with the five weapon slots (each fires on every call: no fire
// interval, a deep magazine), the turn-around, a reactor fitting and 80 hit points. The
// rockets hold one shot and reload in a second.
const char* kJet = R"({"object": {
  "name": "AircraftJet_0", "tag": "Player",
  "components": [
    {"type": "Physics::Rigidbody", "fields": {"useGravity": false, "isKinematic": true}},
    {"type": "Stratoform::AeroplaneController", "fields": {"speedparticles": "@SpeedEffect"}},
    {"type": "Stratoform::PlayerManager", "fields": {"FakePosition": "@FakePosition"}},
    {"type": "Armament::DamageManager", "fields": {"HP": 80}},
    {"type": "Armament::WeaponController"},
    {"type": "MAINCONTROLLER::Rotateneg"},
    {"type": "MAINCONTROLLER::T_Reactor"}
  ],
  "children": [
    {"name": "FakePosition"}, {"name": "AircraftWingsJet"}, {"name": "SpeedEffect", "active": false},
    {"name": "Weapons", "children": [
      {"name": "Canon", "components": [{"type": "Armament::WeaponLauncher",
        "fields": {"FireRate": -1, "Ammo": 1000, "AmmoMax": 1000}}]},
      {"name": "Rockets", "components": [{"type": "Armament::WeaponLauncher",
        "fields": {"FireRate": -1, "Ammo": 1, "AmmoMax": 1, "ReloadTime": 1}}]},
      {"name": "Napalm", "components": [{"type": "Armament::WeaponLauncher",
        "fields": {"FireRate": -1, "Ammo": 1000, "AmmoMax": 1000}}]},
      {"name": "Agm", "components": [{"type": "Armament::WeaponLauncher",
        "fields": {"FireRate": -1, "Ammo": 1000, "AmmoMax": 1000}}]},
      {"name": "Flares", "components": [{"type": "Armament::WeaponLauncher",
        "fields": {"FireRate": -1, "Ammo": 1000, "AmmoMax": 1000}}]}]}
  ]}})";

// The cockpit's part of a battle scene: the power bar, the three reload
// masks, the hit and kill flashes, the mode groups, the tilted stick, the
// invert toggle and the cannon button held down by a finger.
const char* kBattle = R"({"objects": [
  {"name": "SpawnPoint", "transform": {"position": [0, 500, 0]}},
  {"name": "JetCameraRig", "components": [{"type": "Camera::FollowCamera", "fields": {"moveSpeed": 8}}]},
  {"name": "Modes", "children": [
    {"name": "Waves", "components": [{"type": "MAINCONTROLLER::wave_manager"}]},
    {"name": "OneVsOne"}, {"name": "TwoVsTwo"}]},
  {"name": "Canvas", "components": [{"type": "UI::Canvas", "fields": {"referenceResolution": [1280, 720]}}],
   "children": [
    {"name": "Power", "components": [{"type": "UI::Image", "fields": {"type": 3}}]},
    {"name": "Gun", "components": [
      {"type": "UI::RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                                "anchoredPosition": [-40, 40], "sizeDelta": [160, 160]}},
      {"type": "UI::Image"},
      {"type": "UI::EventTrigger", "fields": {
        "onPointerDown": [{"target": "@/GameManager#MAINCONTROLLER::GAME_MANAGER", "operation": "shootminigun"}],
        "onPointerUp": [{"target": "@/GameManager#MAINCONTROLLER::GAME_MANAGER", "operation": "stopshooting"}]}}]},
    {"name": "Masks", "children": [{"name": "Gun"}, {"name": "Rockets"}, {"name": "Third"}]},
    {"name": "Damage", "active": false, "children": [
      {"name": "S1", "active": false}, {"name": "S2", "active": false}, {"name": "S3", "active": false}]},
    {"name": "KillEffect", "active": false},
    {"name": "KillPopup"},
    {"name": "Groups", "children": [{"name": "G0"}, {"name": "G1"}, {"name": "G2"}, {"name": "G3"}, {"name": "G4"}]},
    {"name": "Tilted", "children": [{"name": "Joystick", "children": [
      {"name": "joystick", "components": [{"type": "UI::RectTransform"}, {"type": "Input::Joystick"}]}]}]},
    {"name": "Invert", "components": [{"type": "UI::RectTransform"}, {"type": "UI::Toggle", "fields": {"isOn": false}}]}]},
  {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER", "fields": {
    "spawnpoint": "@/SpawnPoint",
    "wavemanager": "@/Modes/Waves#MAINCONTROLLER::wave_manager",
    "modemanager": ["@/Modes/Waves", "@/Modes/OneVsOne", "@/Modes/TwoVsTwo"],
    "powerbar": "@/Canvas/Power#UI::Image",
    "weaponsmasks": ["@/Canvas/Masks/Gun", "@/Canvas/Masks/Rockets", "@/Canvas/Masks/Third"],
    "damage": "@/Canvas/Damage", "damagechilds": ["@/Canvas/Damage/S1", "@/Canvas/Damage/S2", "@/Canvas/Damage/S3"],
    "killeffect": "@/Canvas/KillEffect", "killpopup": "@/Canvas/KillPopup",
    "modeelements": ["@/Canvas/Groups/G0", "@/Canvas/Groups/G1", "@/Canvas/Groups/G2",
                     "@/Canvas/Groups/G3", "@/Canvas/Groups/G4"],
    "tiltedcontroll": "@/Canvas/Tilted", "m_Toggle": "@/Canvas/Invert#UI::Toggle"}}]}
]})";

constexpr float kStep = 0.02f;

class CockpitTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        game::register_types(registry);
        assets.write("resources/PlayerVehicles/AircraftJet_0.json", kJet);
        assets.write("scenes/1MODES_SCENE.json", kBattle);
    }
    // Starts the battle and runs past the start-up baselines (0.5 s); the
    // stored reactor is owned unless `owned` is false.
    GAME_MANAGER& battle(int mode, int reactor = 0, bool owned = true) {
        assets.scenes({"1MODES_SCENE"});
        start_game([&](runtime::KeyValueStore& s) {
            s.set_int("mode", mode);
            s.set_int("0ReactorID", reactor);
        });
        // Mode 3 is played by a scene that carries a mission.
        std::string scene = kBattle;
        if (mode == 3)
            scene.insert(scene.find("{\"objects\": [") + 13, R"(
  {"name": "Mission", "components": [{"type": "MAINCONTROLLER::Missionfive", "fields": {
    "missionspawnpoints": ["@/SpawnPoint", "@/SpawnPoint", "@/SpawnPoint"],
    "missionenemies": ["res:PlayerVehicles/AircraftJet_0"]}}]},)");
        assets.write("scenes/1MODES_SCENE.json", scene);
        engine->load_scene_now("1MODES_SCENE");
        // The cloud profile the hangar loaded: five reactors.
        auto* cloud =
            engine->create_object("CloudManager").add_component<MAINCONTROLLER::CloudManager>();
        cloud->serverLoadedData.reactordata.resize(5);
        cloud->serverLoadedData.reactordata[static_cast<std::size_t>(reactor)].unlocked = owned;
        engine->run_frames(30, kStep);
        gm = engine->find("GameManager")->get_component<GAME_MANAGER>();
        return *gm;
    }
    bool shown(const std::string& path) {
        GameObject* o = engine->find(path);
        return o && o->active_in_hierarchy();
    }
    // Entry i of a list of scene objects, shown or not.
    static bool on(const std::vector<runtime::Ref<GameObject>>& list, std::size_t i) {
        return list.at(i) && list[i]->active_in_hierarchy();
    }
    Armament::WeaponLauncher& launcher(int slot) {
        return *gm->controllerwp->WeaponLists.at(static_cast<std::size_t>(slot));
    }
    // Shots fired from a slot so far.
    int shots(int slot) { return launcher(slot).AmmoMax - launcher(slot).Ammo; }
    float engine_power() { return gm->playercontroller->m_MaxEnginePower; }
    void run_seconds(double seconds) {
        engine->run_frames(static_cast<int>(seconds / kStep + 0.5), kStep);
    }

    GAME_MANAGER* gm = nullptr;
};

TEST_F(CockpitTest, FullPowerComesFromTheFittedReactor) {
    struct Case {
        int reactor;
        float power;
        bool owned = true;
    };
    for (Case c : {Case{0, 100.0f}, Case{3, 130.0f}, Case{3, 100.0f, false}}) {
        GAME_MANAGER& m = battle(0, c.reactor, c.owned);
        EXPECT_EQ(m.startpower, c.power) << "reactor " << c.reactor;
        EXPECT_EQ(m.actualpower, c.power);
        EXPECT_EQ(m.starthealth, 80.0f);
        ASSERT_TRUE(m.controllerwp);
        EXPECT_EQ(m.controllerwp->WeaponLists.size(), 5u);
        EXPECT_TRUE(m.rotatingscript);
    }
}

TEST_F(CockpitTest, ABoostAtExactlyTwentyIsAcceptedThenCancelledByTheNextPowerStep) {
    GAME_MANAGER& m = battle(0);
    m.actualpower = 20.0f;
    m.speedup();
    EXPECT_EQ(engine_power(), 110.0f);
    EXPECT_EQ(m.reducepower, 10.0f);
    ASSERT_TRUE(m.speedparticle);
    EXPECT_TRUE(m.speedparticle->active_self());

    engine->step(kStep);
    EXPECT_EQ(engine_power(), 40.0f);
    EXPECT_EQ(m.reducepower, -5.0f);
    EXPECT_FALSE(m.speedparticle->active_self());
    EXPECT_GT(m.actualpower, 20.0f);  // recharging again
}

TEST_F(CockpitTest, ABoostDrainsUntilTwentyAndThenCruisesAgain) {
    GAME_MANAGER& m = battle(0);
    m.actualpower = 25.0f;
    m.speedup();
    run_seconds(0.4);  // 10 per second: still above 20
    EXPECT_EQ(engine_power(), 110.0f);
    run_seconds(0.7);
    EXPECT_EQ(engine_power(), 40.0f);
    EXPECT_EQ(m.reducepower, -5.0f);
    EXPECT_GT(m.actualpower, 19.0f);
}

TEST_F(CockpitTest, TwoBoostPressesAddOneHundredAndForty) {
    GAME_MANAGER& m = battle(0);
    m.simplespeedactivate();
    m.speedup();
    m.speedup();
    EXPECT_EQ(engine_power(), 180.0f);
    m.slowdown();
    EXPECT_EQ(engine_power(), 0.0f);
    EXPECT_EQ(m.reducepower, -5.0f);
}

TEST_F(CockpitTest, TheTurnAroundNeedsFiftyPowerAndCostsForty) {
    struct Case {
        float power;
        bool turns;
    };
    for (Case c : {Case{49.0f, false}, Case{50.0f, true}}) {
        GAME_MANAGER& m = battle(0);
        auto* cam = engine->find("JetCameraRig")->get_component<runtime::FollowCamera>();
        m.speedup();  // boosting when the swipe comes
        m.actualpower = c.power;
        m.rotation();
        EXPECT_EQ(m.rotatingscript->tester, c.turns ? 1.0f : 0.0f) << c.power;
        if (!c.turns) {
            EXPECT_EQ(m.actualpower, 49.0f);
            EXPECT_EQ(engine_power(), 110.0f);
            continue;
        }
        // The turn ends in the cruise setting, the camera lagging for 2 s.
        EXPECT_EQ(m.actualpower, 10.0f);
        EXPECT_EQ(engine_power(), 40.0f);
        EXPECT_EQ(m.reducepower, -5.0f);
        EXPECT_FALSE(m.speedparticle->active_self());
        EXPECT_EQ(cam->moveSpeed, 4.0f);
        runtime::Vector3 before = m.player->transform().forward();
        run_seconds(1.9);
        runtime::Vector3 after = m.player->transform().forward();
        EXPECT_LT(runtime::Vector3::dot(before, after), -0.9f);  // facing the other way
        EXPECT_EQ(m.rotatingscript->tester, 1.0f);
        run_seconds(0.2);
        EXPECT_EQ(m.rotatingscript->tester, 0.0f);
        EXPECT_EQ(cam->moveSpeed, 8.0f);
    }
}

TEST_F(CockpitTest, RechargingPastFullPowerIsClampedOnTheNextFrame) {
    GAME_MANAGER& m = battle(0);
    m.slowdown();
    m.actualpower = 99.95f;
    engine->step(kStep);
    EXPECT_GT(m.actualpower, 100.0f);
    engine->step(kStep);
    // Clamped to 100, then this frame's recharge of 5 per second.
    EXPECT_NEAR(m.actualpower, 100.0f + 5.0f * kStep, 1e-4);
    run_seconds(2.0);
    EXPECT_NEAR(m.actualpower, 100.0f + 5.0f * kStep, 1e-4);
    // The bar shows the value from before the frame's change.
    EXPECT_NEAR(engine->find("/Canvas/Power")->get_component<runtime::Image>()->fillAmount, 1.0f,
                2e-3);
}

TEST_F(CockpitTest, RocketsPressedDuringTheFlaresTakeOverTheRemainingReleases) {
    GAME_MANAGER& m = battle(0);
    m.flares();
    EXPECT_EQ(m.controllerwp->CurrentWeapon, 4);
    run_seconds(0.2);
    EXPECT_EQ(shots(4), 0);  // the first release comes 0.3 s after the press
    run_seconds(0.2);
    EXPECT_EQ(shots(4), 1);
    launcher(1).Ammo = launcher(1).AmmoMax = 1000;
    m.shootrocket();
    EXPECT_EQ(shots(1), 1);
    run_seconds(4.0);
    EXPECT_EQ(shots(4), 1);
    EXPECT_EQ(shots(1), 12);  // the press and the eleven releases left
}

TEST_F(CockpitTest, TheThirdWeaponIsTheMissileOnlyInTheWarshipBattle) {
    for (bool warship : {false, true}) {
        GAME_MANAGER& m = battle(0);
        m.wavemanager->isbattleship = warship;
        m.shootnapalm();
        EXPECT_EQ(m.controllerwp->CurrentWeapon, warship ? 3 : 2);
    }
}

TEST_F(CockpitTest, HoldingTheCannonButtonFiresAndReleasingStops) {
    GAME_MANAGER& m = battle(0);
    auto* button = engine->find("/Canvas/Gun")->get_component<runtime::RectTransform>();
    engine->service<runtime::InputState>().hold(button->screen_rect().center(), 0.65);
    run_seconds(0.1);
    EXPECT_EQ(m.controllerwp->CurrentWeapon, 0);
    EXPECT_EQ(shots(0), 0);  // the first shot comes 0.2 s after the press
    run_seconds(0.6);
    const int held = shots(0);
    EXPECT_GE(held, 4);  // at 0.2, 0.3, ... 0.6 s
    EXPECT_LE(held, 6);
    run_seconds(1.0);
    EXPECT_EQ(shots(0), held);
    EXPECT_FALSE(m.is_invoking("shootinginvoke"));
}

TEST_F(CockpitTest, AReloadingWeaponShowsOnlyItsOwnMask) {
    GAME_MANAGER& m = battle(0);
    m.weaponsmasks[0]->set_active(true);
    m.shootrocket();  // the rockets' only shot: they reload for 1 s
    engine->run_frames(6, kStep);
    EXPECT_EQ(m.CurrentWeapon, 1);
    EXPECT_EQ(m.fakeCurrentWeapon, 1);
    EXPECT_TRUE(on(m.weaponsmasks, 1));
    EXPECT_FALSE(on(m.weaponsmasks, 2));
    EXPECT_TRUE(on(m.weaponsmasks, 0));  // the refresh leaves the cannon's mask alone
    run_seconds(1.2);
    EXPECT_FALSE(on(m.weaponsmasks, 1));

    // Flares and the missile share the third button's mask.
    m.controllerwp->CurrentWeapon = 4;
    launcher(4).Ammo = 0;
    engine->run_frames(6, kStep);
    EXPECT_EQ(m.fakeCurrentWeapon, 2);
    EXPECT_TRUE(on(m.weaponsmasks, 2));
}

TEST_F(CockpitTest, TheHitFlashGrowsInThreeStagesAndGoes) {
    GAME_MANAGER& m = battle(0);
    m.damageeffect();
    struct Case {
        double at;  // seconds after the hit
        bool damage, s1, s2, s3;
    };
    double now = 0.0;
    for (Case c : {Case{0.25, true, false, false, false}, Case{0.75, true, true, false, false},
                   Case{1.5, true, true, true, false}, Case{2.5, true, true, true, true},
                   Case{3.25, true, false, false, false}, Case{3.75, false, false, false, false}}) {
        run_seconds(c.at - now);
        now = c.at;
        EXPECT_EQ(m.damage->active_self(), c.damage) << c.at;
        EXPECT_EQ(m.damagechilds[0]->active_self(), c.s1) << c.at;
        EXPECT_EQ(m.damagechilds[1]->active_self(), c.s2) << c.at;
        EXPECT_EQ(m.damagechilds[2]->active_self(), c.s3) << c.at;
    }
}

TEST_F(CockpitTest, AKillCountsForTheTeamAndFlashesForASecond) {
    GAME_MANAGER& m = battle(1);
    m.Addkilled();
    m.Adddead();
    EXPECT_EQ(m.teamkill, 1);
    EXPECT_EQ(m.enemykill, 1);
    EXPECT_TRUE(m.killeffect->active_self());
    run_seconds(0.9);
    EXPECT_TRUE(m.killeffect->active_self());
    run_seconds(0.2);
    EXPECT_FALSE(m.killeffect->active_self());
}

TEST_F(CockpitTest, TheInvertOptionIsStoredOnlyWhileOn) {
    GAME_MANAGER& m = battle(0);
    auto* stick =
        engine->find("/Canvas/Tilted/Joystick/joystick")->get_component<runtime::Joystick>();
    m.m_Toggle->set_is_on_without_notify(true);
    m.invert();
    EXPECT_EQ(store->get_string("invert"), "true");
    EXPECT_TRUE(stick->inverted());
    m.m_Toggle->set_is_on_without_notify(false);
    m.invert();
    EXPECT_FALSE(store->has_key("invert"));
    EXPECT_FALSE(stick->inverted());
}

TEST_F(CockpitTest, TheHudResetShowsTheGroupsOfTheMode) {
    struct Case {
        int mode;
        std::vector<bool> groups;
    };
    for (const Case& c :
         {Case{0, {true, false, true, false, false}}, Case{1, {false, true, false, true, true}},
          Case{3, {false, false, false, false, false}}}) {
        GAME_MANAGER& m = battle(c.mode);
        for (std::size_t i = 0; i < c.groups.size(); ++i)
            EXPECT_EQ(on(m.modeelements, i), c.groups[i]) << "mode " << c.mode << " group " << i;
        EXPECT_FALSE(m.killpopup->active_self());
    }
}

}  // namespace
