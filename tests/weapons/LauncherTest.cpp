/*
 * Launchers, the weapon controller and a homing missile are driven frame by frame to pin down
 * their timing: fire interval, reload, burst, lock delay and incoming marker. launcher() builds a
 * selected launcher with a full magazine and until() steps the engine to a chosen game time. Shots
 * are read from the drop in Ammo, since no projectile is fitted.
 */
#include "WeaponsTestSupport.h"
#include "runtime/Time.h"
#include "runtime/services/MarkerService.h"
#include "weapons/MoverMissile.h"
#include "weapons/WeaponController.h"
#include "weapons/WeaponLauncher.h"

namespace weapons_test {
namespace {

using Armament::WeaponLauncher;

class LauncherTest : public WeaponsTest {
  protected:
    // A selected launcher without a projectile: its shots show in its magazine.
    WeaponLauncher& launcher(GameObject* parent = nullptr) {
        GameObject& o = engine->create_object("Launcher", parent);
        auto* l = o.add_component<WeaponLauncher>();
        l->OnActive = true;
        // A magazine of 1000 keeps reloading out of the tests that do not set a smaller one.
        l->Ammo = l->AmmoMax = 1000;
        return *l;
    }
    // Runs frames of `dt` until game time reaches `t`.
    void until(double t, float dt = 1.0f / 60.0f) {
        while (Time::time() < t - 1e-9) engine->step(dt);
    }
};

TEST_F(LauncherTest, AHeldTriggerAtFireRateOneTenthFiresEveryFifthOfASecond) {
    WeaponLauncher& gun = launcher();
    until(1.0);
    std::vector<double> shots;
    for (int frame = 0; frame < 120; ++frame) {
        int before = gun.Ammo;
        // The trigger is pulled on every frame and the launcher decides which pulls count; a fall
        // in Ammo marks an accepted one.
        gun.Shoot();
        if (gun.Ammo < before) shots.push_back(Time::time());
        engine->step(1.0f / 60.0f);
    }
    ASSERT_GE(shots.size(), 9u);
    for (std::size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GT(shots[i] - shots[i - 1], 0.2 - 1e-6);
        // A shot can only fall on a frame, so it may come late by up to one and a half frames: 0.2
        // + 0.025 = 0.225 s.
        EXPECT_LT(shots[i] - shots[i - 1], 0.2 + 1.5 / 60.0);
    }
}

TEST_F(LauncherTest, TheEleventhShotIsRefusedAndTheReloadStartsOnTheNextFrame) {
    WeaponLauncher& gun = launcher();
    gun.Ammo = gun.AmmoMax = 10;
    // The interval is made shorter than the 0.05 s frame, so the fire rate refuses none of the
    // first ten shots.
    gun.FireRate = 0.01f;
    until(1.0, 0.05f);
    for (int i = 0; i < 10; ++i) {
        gun.Shoot();
        EXPECT_EQ(gun.Ammo, 9 - i);
        if (i < 9) engine->step(0.05f);
    }
    gun.Shoot();  // the eleventh, in the same frame as the tenth
    EXPECT_EQ(gun.Ammo, 0);
    EXPECT_FALSE(gun.Reloading);
    // Shoot() leaves the empty magazine as it is; the reload begins in the launcher's own update.
    engine->step(0.05f);
    EXPECT_TRUE(gun.Reloading);
    gun.Shoot();
    EXPECT_EQ(gun.Ammo, 0) << "no shot while reloading an empty magazine";
    until(Time::time() + gun.ReloadTime + 0.1, 0.05f);
    EXPECT_FALSE(gun.Reloading);
    EXPECT_EQ(gun.Ammo, 10);
}

TEST_F(LauncherTest, InfiniteAmmunitionNeverRefusesAShotButKeepsReloading) {
    WeaponLauncher& gun = launcher();
    gun.InfinityAmmo = true;
    gun.ReloadTime = 0.5f;
    until(1.0, 0.05f);
    int shots = 0, reload_starts = 0;
    bool was_reloading = false;
    for (int frame = 0; frame < 60; ++frame) {  // 3 s, one trigger pull per 0.25 s
        if (frame % 5 == 0) {
            gun.Shoot();
            ++shots;
            // With InfinityAmmo the magazine reads 0 after a shot, although launcher() filled it,
            // and later pulls are made on that 0.
            EXPECT_EQ(gun.Ammo, 0);
        }
        engine->step(0.05f);
        // Only the change from not reloading to reloading counts, so a reload lasting several
        // frames is one start.
        if (gun.Reloading && !was_reloading) {
            ++reload_starts;
            EXPECT_NEAR(gun.timetolockcount, Time::time(), 1e-3) << "each reload unlocks";
        }
        was_reloading = gun.Reloading;
    }
    EXPECT_EQ(shots, 12);
    EXPECT_GE(reload_starts, 4);
}

TEST_F(LauncherTest, TheNapalmBurstIsCutShortByALongFireIntervalOrAnEmptyMagazine) {
    struct Case {
        float fire_rate;
        int ammo;
        int shots;
    };
    // The same burst gives four shots at 0.05 and two at 0.15, and a magazine of 3 ends it after
    // three.
    for (const Case& c : {Case{0.05f, 10, 4}, Case{0.15f, 10, 2}, Case{0.05f, 3, 3}}) {
        GameObject& jet = make("Jet");
        for (int slot = 0; slot < 3; ++slot) launcher(&jet);
        auto* controller = jet.add_component<Armament::WeaponController>();
        ASSERT_EQ(controller->WeaponLists.size(), 3u);
        WeaponLauncher& napalm = *controller->WeaponLists[2];
        napalm.FireRate = c.fire_rate;
        napalm.Ammo = napalm.AmmoMax = c.ammo;
        // A reload within the 1.5 s wait would refill the magazine and spoil the subtraction that
        // counts the shots.
        napalm.ReloadTime = 100.0f;
        until(Time::time() + 1.0, 0.02f);
        controller->CurrentWeapon = 2;
        controller->LaunchWeapon();
        until(Time::time() + 1.5, 0.02f);
        EXPECT_EQ(c.ammo - napalm.Ammo, c.shots) << "fire rate " << c.fire_rate;
        engine->destroy(&jet);
        engine->step(0.02f);
    }
}

// The lock delay is counted from timetolockcount, which is set again when the lock is lost. A
// target back in the cone is therefore refused until TimeToLock has passed since the loss, and the
// checks sit 0.1 s, two frames, to either side of that moment.
TEST_F(LauncherTest, ALockLostOutsideTheConeWaitsTimeToLockBeforeTheNext) {
    WeaponLauncher& seeker = launcher();
    seeker.Seeker = true;
    GameObject& enemy = make("Enemy", {0, 0, 100}, "Enemy");
    until(1.0, 0.05f);
    EXPECT_FALSE(seeker.target) << "no lock in the first TimeToLock seconds";
    until(2.1, 0.05f);
    EXPECT_EQ(seeker.target.get(), &enemy);

    enemy.transform().set_position({100, 0, 50});  // cosine 0.45: out of the 0.8 cone
    engine->step(0.05f);
    EXPECT_FALSE(seeker.target);
    const double lost = Time::time();
    EXPECT_NEAR(seeker.timetolockcount, lost, 1e-3);

    enemy.transform().set_position({0, 0, 100});
    until(lost + seeker.TimeToLock - 0.1, 0.05f);
    EXPECT_FALSE(seeker.target);
    until(lost + seeker.TimeToLock + 0.1, 0.05f);
    EXPECT_EQ(seeker.target.get(), &enemy);

    // Straight ahead again, so distance alone can break the lock this time.
    enemy.transform().set_position({0, 0, 250});  // beyond DistanceLock 200
    engine->step(0.05f);
    EXPECT_FALSE(seeker.target);
}

TEST_F(LauncherTest, AMissileHomingOnThePlayerShowsAnIncomingMarkerUntilItSwitches) {
    GameObject& radar = make("RadarManager");
    auto* markers = radar.add_component<MarkerService>();
    // Three indicator kinds are needed, because the incoming missile is shown as kind 1.
    markers->indicators.resize(3);
    GameObject& player = make("Player", {0, 0, 60}, "Player");
    GameObject& friendly = make("Wingman", {5, 0, 60}, "friend");
    GameObject& missile = make("Missile");
    auto* mover = missile.add_component<Armament::MoverMissile>();
    mover->Seeker = true;
    // Without noise, and with a lifetime far beyond the few frames here, only the change of target
    // can affect the marker.
    mover->Noise = Vector3::zero();
    mover->LifeTime = 100.0f;
    engine->step(0.02f);
    EXPECT_FALSE(markers->has_marker(missile.transform()));

    mover->Target = &player;
    engine->step(0.02f);
    EXPECT_EQ(markers->kind_of(missile.transform()), 1);

    mover->Target = &friendly;
    engine->step(0.02f);
    EXPECT_FALSE(markers->has_marker(missile.transform()));
}

}  // namespace
}  // namespace weapons_test
