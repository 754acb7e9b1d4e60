// The player's missiles and air-to-ground weapons hit harder with a fitted
// item the cloud profile says the player owns.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "profile/CloudManager.h"
#include "profile/DataObject.h"
#include "runtime/RuntimeTestSupport.h"
#include "weapons/Damage.h"

namespace {

class FittedBonusTest : public rt_test::RuntimeTest {
  protected:
    FittedBonusTest() { game::register_types(registry); }
    // A projectile of the player's, made with missile 2 and AGM 1 fitted to
    // aircraft 0 and the cloud profile given (none: a battle on its own).
    int damage(bool missile, bool cloud, bool owned) {
        assets.scenes({"Empty"});
        assets.write("scenes/Empty.json", "{\"objects\": []}");
        start_game([](runtime::KeyValueStore& s) {
            s.set_int("0MissileID", 2);
            s.set_int("0AgmID", 1);
        });
        engine->load_scene_now("Empty");
        MAINCONTROLLER::DataObject::CreateFromStore(*engine);
        if (cloud) {
            auto* cm =
                engine->create_object("CloudManager").add_component<MAINCONTROLLER::CloudManager>();
            auto& p = cm->serverLoadedData;
            p.missiledata.resize(5);
            p.agmdata.resize(5);
            p.missiledata[2].unlocked = owned;
            p.agmdata[1].unlocked = owned;
        }
        runtime::GameObject& o = engine->create_object("Shot");
        o.set_active(false);
        auto* d = o.add_component<Armament::Damage>();
        d->DamageBase::Damage = 10;
        (missile ? d->playermissile : d->playerbomb) = true;
        o.set_active(true);
        return d->DamageBase::Damage;
    }
};

TEST_F(FittedBonusTest, OnlyAnOwnedFittedItemAddsSixPerStepPlusSix) {
    struct Case {
        bool missile, cloud, owned;
        int expected;
    };
    for (Case c : {Case{true, true, true, 10 + 6 * 2 + 6}, Case{false, true, true, 10 + 6 * 1 + 6},
                   Case{true, true, false, 10}, Case{false, false, false, 10}}) {
        EXPECT_EQ(damage(c.missile, c.cloud, c.owned), c.expected)
            << c.missile << c.cloud << c.owned;
    }
}

}  // namespace
