/*
 * Damage is followed from the hit to its consequences: hit points, the death message, the kill or
 * crash event, and whether the projectile survives. Targets are built by holder(), projectiles by
 * shot(), and hits arrive either as messages sent directly or through simulated contact. Cases
 * share one engine and one event log, so they count events as differences and remove their objects
 * before the next case begins.
 */
#include "WeaponsTestSupport.h"
#include "runtime/physics/BoxCollider.h"
#include "weapons/FlightOnHit.h"

namespace weapons_test {
namespace {

using Armament::DamagePack;

// Counts the "OnDead" messages its object hears.
class DeathCounter : public Component {
  public:
    int deaths = 0;
    static constexpr const char* type_name = "WeaponsTest::DeathCounter";
    static void describe(TypeBuilder<DeathCounter>& t) {
        // Messages are sent by name, so OnDead has to be registered here for the object's message
        // to reach the counter.
        t.operation("OnDead", &DeathCounter::OnDead);
    }
    void OnDead() { ++deaths; }
};

class DamageTest : public WeaponsTest {
  protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        registry.add<DeathCounter>();
    }
};

TEST_F(DamageTest, TheHitThatTakesTheLastPointsKillsOnceAndLaterHitsAreIgnored) {
    struct Case {
        int hp;
        std::vector<int> hits;  // all in one frame, as an explosion over several colliders
        int hp_after;
    };
    // With {60, 60, 60} the points go 100, 40, -20 and the third hit changes nothing, so the rest
    // is neither clamped to 0 nor lowered to -80. With {100, 40, 40} the first hit already kills
    // and the points stay at 0.
    for (const Case& c :
         {Case{100, {100, 40, 40}, 0}, Case{100, {60, 60, 60}, -20}, Case{100, {99}, 1}}) {
        const std::size_t kills_before = events("kill");
        Armament::DamageManager& dm = holder("Target", {0, 0, 0}, c.hp);
        auto* counter = dm.game_object().add_component<DeathCounter>();
        // No frame is stepped between the hits, so a target that died on the first one is still
        // there to receive the others.
        for (int hit : c.hits)
            dm.game_object().send_message("ApplyDamage", DamagePack(hit, nullptr));
        EXPECT_EQ(dm.HP, c.hp_after);
        const bool dies = c.hp_after <= 0;
        EXPECT_EQ(counter->deaths, dies ? 1 : 0);
        frames(1);
        EXPECT_EQ(events("kill") - kills_before, dies ? 1u : 0u);
        // A survivor has to be destroyed by hand, or it would still stand at the origin when the
        // next target is made there.
        if (!dies) engine->destroy(&dm.game_object());
        frames(1);
    }
}

// The two fields are settled differently. In the second case the shooter's 30 points are followed
// by 80 without an owner: the shooter keeps the credit, but the weapon is that of the last hit,
// "crash".
TEST_F(DamageTest, TheKillEventNamesWhatDealtTheLastBlow) {
    GameObject& shooter = make("Shooter", {0, 0, -50}, "Enemy");
    struct Case {
        std::vector<DamagePack> hits;  // integer damage where the pack has no owner and no weapon
        runtime::event_json by, weapon;
    };
    // A null value, expected for "by" when no hit had an owner.
    const runtime::event_json none;
    for (const Case& c :
         {Case{{DamagePack(30, &shooter, "EnemyShell"), DamagePack(80, &shooter, "EnemyMissile")},
               "Shooter",
               "EnemyMissile"},
          Case{{DamagePack(30, &shooter, "EnemyShell"), DamagePack(80, nullptr)},
               "Shooter",
               "crash"},
          Case{{DamagePack(100, nullptr)}, none, "crash"}}) {
        const std::size_t kills_before = events("kill");
        Armament::DamageManager& dm = holder("Target", {0, 0, 0}, 100);
        for (const DamagePack& hit : c.hits) {
            // Damage can be sent as a full pack or as a bare integer. A pack without owner and
            // weapon says no more than its number, so it is sent as the integer to cover that form
            // too.
            if (hit.Owner || !hit.Weapon.empty()) {
                dm.game_object().send_message("ApplyDamage", hit);
            } else {
                dm.game_object().send_message("ApplyDamage", static_cast<int>(hit.Damage));
            }
        }
        frames(1);
        auto kills = engine->events().recorded_of_type("kill");
        // This must stop the test on failure, since back() below would otherwise read an older
        // kill or an empty list.
        ASSERT_EQ(kills.size(), kills_before + 1);
        EXPECT_EQ(kills.back()["by"], c.by);
        EXPECT_EQ(kills.back()["weapon"], c.weapon);
        frames(1);
    }
}

TEST_F(DamageTest, AProjectileHittingItsOwnTagFliesOnAndAnyOtherTagTakesTheHit) {
    for (const char* target_tag : {"Projectile", "Enemy"}) {
        Armament::DamageManager& target = holder("Target", {0, 0, 10}, 100, target_tag);
        // The Ref turns false once the projectile is destroyed, which is how the test tells a hit
        // from a fly-through.
        Ref<Armament::Damage> projectile = &shot({0, 0, 0}, "Projectile", 25);
        frames(30);
        const bool same = std::string(target_tag) == "Projectile";
        EXPECT_EQ(target.HP, same ? 100 : 75) << target_tag;
        EXPECT_EQ(static_cast<bool>(projectile), same) << target_tag;
        engine->destroy(&target.game_object());
        if (projectile) engine->destroy(&projectile->game_object());
        frames(1);
    }
}

// The owner is 3 units beside the struck target and the other bystander 4, so the owner's full 100
// points come from being the owner and not from distance. A direct hit added to the blast would
// leave the struck target at 40 instead of 70.
TEST_F(DamageTest, AnExplosiveDamagesOnlyThroughItsRadiusAndNeverItsOwner) {
    Armament::DamageManager& owner = holder("Owner", {3, 0, 12}, 100, "Player");
    Armament::DamageManager& struck = holder("Struck", {0, 0, 12}, 100);
    Armament::DamageManager& beside = holder("Beside", {-4, 0, 12}, 100);
    Armament::DamageManager& far = holder("Far", {0, 0, 40}, 100);
    Ref<Armament::Damage> projectile =
        &shot({0, 0, 0}, "Projectile", 30, /*explosive=*/true, &owner.game_object());
    frames(30);
    EXPECT_FALSE(projectile);
    EXPECT_EQ(struck.HP, 70);  // the blast only, no direct hit on top
    EXPECT_EQ(beside.HP, 70);
    EXPECT_EQ(owner.HP, 100);
    EXPECT_EQ(far.HP, 100);
}

// Drops an aircraft with a contact handler onto a slab tagged `ground`.
class CrashTest : public DamageTest {
  protected:
    // The slab is 2 high and centred at -1, so its top is at 0. The jet's box is 1 high and
    // centred at 1.5, which leaves it a fall of 1 unit before contact.
    rt_test::Target& drop(const std::string& ground, std::vector<std::string> crash_tags) {
        GameObject& slab = make("Slab", {0, -1, 0}, ground);
        slab.add_component<BoxCollider>()->size = Vector3(40, 2, 40);
        GameObject& jet = make("Jet", {0, 1.5f, 0}, "Player");
        jet.add_component<Rigidbody>();
        jet.add_component<BoxCollider>()->size = Vector3(4, 1, 6);
        auto* hit = jet.add_component<Armament::FlightOnHit>();
        hit->Tag = std::move(crash_tags);
        return *jet.add_component<rt_test::Target>();
    }
};

TEST_F(CrashTest, SceneryCostsHitPointsAndARunwayNeverDoes) {
    struct Case {
        const char* ground;
        std::vector<std::string> tags;
        int damage;
        bool lands;
    };
    // The third case lists "Airport" among the crash tags and still expects a landing: the runway
    // tag wins over the list.
    for (const Case& c : {Case{"Scene", {"Scene"}, 100, false}, Case{"Airport", {"Scene"}, 0, true},
                          Case{"Airport", {"Scene", "Airport"}, 0, true}}) {
        const std::size_t crashes_before = events("crash");
        rt_test::Target& jet = drop(c.ground, c.tags);
        frames(40);
        EXPECT_EQ(jet.health, 100 - c.damage) << c.ground;
        bool landed =
            std::find(jet.received.begin(), jet.received.end(), "Landing") != jet.received.end();
        EXPECT_EQ(landed, c.lands) << c.ground;
        auto crashes = engine->events().recorded_of_type("crash");
        ASSERT_EQ(crashes.size() - crashes_before, c.damage ? 1u : 0u) << c.ground;
        if (c.damage) {
            EXPECT_EQ(crashes.back()["object"], "Jet");
            EXPECT_EQ(crashes.back()["with"], "Slab");
        }
        // Jet and slab both go, because drop() makes new ones with the same names in the same
        // place.
        engine->destroy(&jet.game_object());
        engine->destroy(engine->find("Slab"));
        frames(1);
    }
}

}  // namespace
}  // namespace weapons_test
