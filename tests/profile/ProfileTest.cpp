/*
 * Checks the player's data holder and the stored settings against a running engine. The fixture
 * registers the game's types and writes a menu scene with one object carrying a DataObject. One
 * test loads scenes and steps frames to follow which holder stays in DataObject::DO; two others
 * attach a store and read or write keys through Stored. Stored is given no store argument, so
 * those tests call start first and use_store next, before the first key is read.
 */
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "profile/DataObject.h"
#include "profile/StoredKeys.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/services/KeyValueStore.h"

namespace {

using namespace MAINCONTROLLER;
using rt_test::RuntimeTest;
using runtime::Engine;

// The scene spells the field "friend", while the C++ member is friend_, because friend is a
// reserved word. The scene gives no enemyone, so a value found there later cannot have come from
// loading it.
const char* kMenu = R"({"objects": [
  {"name": "DataObject", "components": [{"type": "MAINCONTROLLER::DataObject",
    "fields": {"dataobject": {"player": {"name": "Ace", "aircraft": 3}, "friend": {"level": 4}}}}]}
]})";

class ProfileTest : public RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        game::register_types(registry);
        assets.write("scenes/0HANGAR_SCENE.json", kMenu);
    }
    // The engine receives a raw pointer and the fixture keeps ownership, so the store must stay
    // alive while keys are read.
    void use_store() {
        store = std::make_unique<runtime::KeyValueStore>(assets.root() / "store.db");
        engine->set_store(store.get());
    }
    std::unique_ptr<runtime::KeyValueStore> store;
};

TEST_F(ProfileTest, FirstHolderIsClaimedAtStartAndSurvivesReloadsOfTheMenu) {
    Engine& e = start({"0HANGAR_SCENE", "1MODES_SCENE"});
    auto* first = e.find("DataObject")->get_component<DataObject>();
    EXPECT_FALSE(DataObject::DO);  // not before the first start phase
    EXPECT_EQ(first->dataobject.player.name, "Ace");
    EXPECT_EQ(first->dataobject.friend_.level, 4);
    e.step(0.02f);
    ASSERT_EQ(DataObject::DO.get(), first);

    first->dataobject.enemyone.aircraft = 7;  // the lobby's choice
    e.load_scene("1MODES_SCENE");
    e.step(0.02f);
    ASSERT_EQ(DataObject::DO.get(), first);

    e.load_scene("0HANGAR_SCENE");  // the menu again brings a second holder
    // Two frames give the second holder time to start and to be gone before the count below.
    e.step(0.02f);
    e.step(0.02f);
    EXPECT_EQ(DataObject::DO.get(), first);
    EXPECT_EQ(DataObject::DO->dataobject.enemyone.aircraft, 7);
    EXPECT_EQ(e.find_objects_of_type<DataObject>().size(), 1u);
}

TEST_F(ProfileTest, KeysBuiltAtRunTime) {
    struct Case {
        std::string built, expected;
    };
    for (const Case& c :
         {Case{keys::MissileID(12), "12MissileID"}, Case{keys::MissileID(3), "3MissileID"},
          Case{keys::CanonID(0), "0CanonID"}, Case{keys::ReactorID(8), "8ReactorID"},
          Case{keys::CurrentBodyColor("F-22 Raptor"), "CurrentBodyColorF-22 Raptor"},
          Case{keys::CurrentRim("Mig"), "CurrentRimMig"},
          Case{keys::achievementunlocked(2), "achievementunlocked2"}}) {
        EXPECT_EQ(c.built, c.expected);
    }
}

TEST_F(ProfileTest, FreshInstallReadsTheTableDefaults) {
    start({"0HANGAR_SCENE"});
    use_store();
    EXPECT_EQ(Stored::get(keys::playername), "No Name");
    EXPECT_EQ(Stored::get(keys::playerpicture), 0);
    EXPECT_EQ(Stored::get(keys::Selectedaircraft), 0);
    EXPECT_EQ(Stored::get(keys::mode), 0);
    EXPECT_EQ(Stored::get(keys::controlchoice), "tilted");
    EXPECT_EQ(Stored::get(keys::langage), "English");
    EXPECT_EQ(Stored::get(keys::maxwaves, 1.0f), 1.0f);  // as the menu reads it
    EXPECT_FALSE(Stored::has(keys::invert));
    EXPECT_EQ(Stored::get_int(keys::MissileID(12)), 0);
}

TEST_F(ProfileTest, PerAircraftKeysNeverMix) {
    start({"0HANGAR_SCENE"});
    use_store();
    // Aircraft 12 is checked against 1 and 2 because a key built or matched from only part of the
    // number would let them share a value.
    Stored::set_int(keys::MissileID(12), 4);
    EXPECT_EQ(Stored::get_int(keys::MissileID(12)), 4);
    EXPECT_EQ(Stored::get_int(keys::MissileID(1)), 0);
    EXPECT_EQ(Stored::get_int(keys::MissileID(2)), 0);
    Stored::set(keys::invert, "true");
    EXPECT_TRUE(Stored::has(keys::invert));
    Stored::remove(keys::invert);
    EXPECT_FALSE(Stored::has(keys::invert));
    // Asking the store by its raw text shows that set_int wrote an Int under exactly this key.
    EXPECT_EQ(store->type_of("12MissileID"), runtime::KeyValueStore::Type::Int);
}

}  // namespace
