/*
 * Fits a jet with stored items and checks which models show and which bonuses reach its hit
 * points, engine power and added speed. The fixture writes a jet template, the game's own item
 * models and a one-jet scene into the test's assets. jet() then stores one choice per kind, loads
 * the scene, fills the profile's ownership lists and runs the first frames, in that order, because
 * bonuses depend on what is owned during those frames. Ownership that arrives later changes the
 * models shown but not the bonuses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameTypes.h"
#include "flight/AeroplaneController.h"
#include "menus/T_Missile.h"
#include "menus/T_Reactor.h"
#include "profile/CloudManager.h"
#include "runtime/GameObject.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/graphics/MeshRenderer.h"
#include "runtime/services/KeyValueStore.h"
#include "weapons/DamageManager.h"

namespace {

using runtime::GameObject;

// A battle jet reduced to what fitting touches: its hit points, its
// aeroplane, its model and the game's own item models with the six fitting
// components.
const char* kJet = R"({"object": {
  "name": "Jet",
  "components": [
    {"type": "Physics::Rigidbody", "fields": {"useGravity": false, "isKinematic": true}},
    {"type": "Stratoform::AeroplaneController"},
    {"type": "Armament::DamageManager", "fields": {"HP": 100}},
    {"type": "MAINCONTROLLER::T_Agm", "fields": {"Agms": ["@Fittings/Agms/Agm_0",
      "@Fittings/Agms/Agm_1", "@Fittings/Agms/Agm_2", "@Fittings/Agms/Agm_3", "@Fittings/Agms/Agm_4"]}},
    {"type": "MAINCONTROLLER::T_Missile", "fields": {"Missiles": ["@Fittings/Missiles/Missile_0",
      "@Fittings/Missiles/Missile_1", "@Fittings/Missiles/Missile_2", "@Fittings/Missiles/Missile_3",
      "@Fittings/Missiles/Missile_4"]}},
    {"type": "MAINCONTROLLER::T_Canon", "fields": {"Canons": ["@Fittings/Canons/Canon_0",
      "@Fittings/Canons/Canon_1", "@Fittings/Canons/Canon_2", "@Fittings/Canons/Canon_3",
      "@Fittings/Canons/Canon_4"]}},
    {"type": "MAINCONTROLLER::T_Armor", "fields": {"Armors": ["@Fittings/Armors/Armor_0",
      "@Fittings/Armors/Armor_1", "@Fittings/Armors/Armor_2", "@Fittings/Armors/Armor_3",
      "@Fittings/Armors/Armor_4"]}},
    {"type": "MAINCONTROLLER::T_Wing", "fields": {"Wings": ["@Fittings/Wings/Wing_0",
      "@Fittings/Wings/Wing_1", "@Fittings/Wings/Wing_2", "@Fittings/Wings/Wing_3",
      "@Fittings/Wings/Wing_4"]}},
    {"type": "MAINCONTROLLER::T_Reactor", "fields": {"Reactors": ["@Fittings/Reactors/Reactor_0",
      "@Fittings/Reactors/Reactor_1", "@Fittings/Reactors/Reactor_2", "@Fittings/Reactors/Reactor_3",
      "@Fittings/Reactors/Reactor_4"]}}],
  "children": [
    {"name": "Model", "components": [{"type": "Graphics::MeshRenderer",
      "fields": {"mesh": {"shape": "jet", "jet": {"wingSpan": 10, "engineCount": 2}}}}]},
    {"template": "res:PlayerVehicles/Fittings", "name": "Fittings"}]}})";

// The item stored for aircraft 0 under each kind's key.
constexpr std::pair<const char*, int> kStored[] = {{"Agms", 1},   {"Missiles", 2}, {"Canons", 3},
                                                   {"Armors", 2}, {"Wings", 3},    {"Reactors", 4}};

class FittingsTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        // The base set-up comes first, then the game's types are registered, because kJet names
        // its components by type and they must be known when the scene loads.
        RuntimeTest::SetUp();
        game::register_types(registry);
        // The shipped item file is copied rather than imitated, so the checks on sides and sizes
        // hold for the models the game uses. It is written under the same path because kJet refers
        // to it as res:PlayerVehicles/Fittings.
        std::ifstream in(std::filesystem::path(SKYDUEL_ASSET_DIR) /
                         "resources/PlayerVehicles/Fittings.json");
        std::stringstream items;
        items << in.rdbuf();
        assets.write("resources/PlayerVehicles/Fittings.json", items.str());
        assets.write("resources/Jet.json", kJet);
        assets.write("scenes/Battle.json",
                     R"({"objects": [{"template": "res:Jet", "name": "Jet"}]})");
    }
    // Starts the scene with every stored item owned, or none, and runs its first frames.
    GameObject& jet(bool owned) {
        assets.scenes({"Battle"});
        // These indices repeat kStored, which the tests compare against, so the two must be
        // changed together. The leading 0 in the keys is the aircraft.
        start_game([](runtime::KeyValueStore& s) {
            s.set_int("0AgmID", 1);
            s.set_int("0MissileID", 2);
            s.set_int("0CanonID", 3);
            s.set_int("0ArmorID", 2);
            s.set_int("0WingID", 3);
            s.set_int("0ReactorID", 4);
            // A start must overwrite this leftover: it becomes 3 with the cannon owned and 0
            // without, so a surviving 1 shows up as a failure.
            s.set_int("canoneffect", 1);  // left by another aircraft
        });
        engine->load_scene_now("Battle");
        auto* cloud =
            engine->create_object("CloudManager").add_component<MAINCONTROLLER::CloudManager>();
        MAINCONTROLLER::ServerLoadedData& d = cloud->serverLoadedData;
        for (auto* list : {&d.agmdata, &d.missiledata, &d.canondata, &d.armordata, &d.wingdata,
                           &d.reactordata}) {
            // Five entries match the five models of each kind, which also covers the highest
            // stored index, 4 for the reactor.
            list->resize(5);
            for (auto& item : *list) item.unlocked = owned;
        }
        // The ownership lists have to be filled before these frames. Unlocking items afterwards is
        // too late for bonuses, which the second test relies on.
        engine->run_frames(3, 0.02f);
        // A further call starts a new game, so callers take the new reference and leave the old
        // one alone.
        return *engine->find("Jet");
    }
};

TEST_F(FittingsTest, AtStartEachKindShowsExactlyItsStoredItemWhenOwnedAndNoneOtherwise) {
    for (bool owned : {true, false}) {
        SCOPED_TRACE(owned ? "owned" : "not owned");
        GameObject& j = jet(owned);
        for (const auto& [group, stored] : kStored) {
            GameObject* items = j.find_child(std::string("Fittings/") + group);
            ASSERT_TRUE(items);
            // Stops the test here on a wrong count, before the loop below reaches for a child that
            // is not there.
            ASSERT_EQ(items->child_count(), 5u) << group;
            for (std::size_t i = 0; i < 5; ++i)
                EXPECT_EQ(items->child(i)->active_self(), owned && static_cast<int>(i) == stored)
                    << group << " item " << i;
        }
        // The stored reactor, item 4, adds 40 when owned; a reactor that is not owned adds
        // nothing.
        EXPECT_EQ(j.get_component<MAINCONTROLLER::T_Reactor>()->addedspeed, owned ? 40 : 0);
        EXPECT_EQ(j.get_component<Armament::DamageManager>()->HP, owned ? 100 + 30 : 100);
        // kJet sets no engine power, so 40 is the jet's value without fittings, and owned items
        // raise it to 55.
        EXPECT_FLOAT_EQ(j.get_component<Stratoform::AeroplaneController>()->m_MaxEnginePower,
                        owned ? 40.0f + 15.0f : 40.0f);
        EXPECT_EQ(store->get_int("canoneffect", -1), owned ? 3 : 0);
        // Expected in both rounds: the stored missile index is read even when the item is not
        // owned, and only its model stays hidden.
        EXPECT_EQ(j.get_component<MAINCONTROLLER::T_Missile>()->choice, 2);
    }
}

// A hangar model starts before the cloud profile has arrived; when it is
// shown again, every kind shows the stored item the profile says is owned,
// and a battle jet shown again keeps the bonuses it was given once.
TEST_F(FittingsTest, ShownAgainEachKindShowsItsStoredOwnedItemAndBonusesStayOnce) {
    GameObject& j = jet(false);
    MAINCONTROLLER::ServerLoadedData& d = MAINCONTROLLER::CloudManager::CM->serverLoadedData;
    // Stands in for a profile that arrives after the jet has started with nothing unlocked.
    for (auto* list :
         {&d.agmdata, &d.missiledata, &d.canondata, &d.armordata, &d.wingdata, &d.reactordata})
        for (auto& item : *list) item.unlocked = true;
    // Hiding and showing makes the fittings look at the profile again. Doing it twice shows that a
    // repeat leaves the same single item of each kind visible.
    for (int round = 0; round < 2; ++round) {
        j.set_active(false);
        j.set_active(true);
        engine->run_frames(1, 0.02f);
    }
    for (const auto& [group, stored] : kStored) {
        GameObject* items = j.find_child(std::string("Fittings/") + group);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(items->child(i)->active_self(), static_cast<int>(i) == stored)
                << group << " item " << i;
    }
    // The models now show, yet hit points and speed stay at their unfitted values, because nothing
    // was owned when the jet started.
    EXPECT_EQ(j.get_component<Armament::DamageManager>()->HP, 100);
    EXPECT_EQ(j.get_component<MAINCONTROLLER::T_Reactor>()->addedspeed, 0);

    GameObject& battle = jet(true);
    battle.set_active(false);
    battle.set_active(true);
    engine->run_frames(1, 0.02f);
    // 130 is 100 plus one bonus of 30; adding it again on the second showing would give 160, and
    // the speed below would be 80 instead of 40.
    EXPECT_EQ(battle.get_component<Armament::DamageManager>()->HP, 130);
    EXPECT_EQ(battle.get_component<MAINCONTROLLER::T_Reactor>()->addedspeed, 40);
}

TEST_F(FittingsTest, ItemsSitOnBothSidesOfTheJetAndAHigherIndexIsBigger) {
    GameObject& j = jet(true);
    for (const auto& [group, stored] : kStored) {
        SCOPED_TRACE(group);
        GameObject* items = j.find_child(std::string("Fittings/") + group);
        // Measures an item by the diagonal of the box around its vertices, so sides of 2, 3 and 6
        // give 7. Each call also checks that the item reaches both sides of the centre line.
        auto size = [&](std::size_t i) {
            auto* mesh = items->child(i)->get_component<runtime::MeshRenderer>();
            // Both corners start at the first vertex and grow from there, so the mesh must have at
            // least one.
            runtime::Vector3 lo = mesh->mesh_data()->positions.front(), hi = lo;
            for (const auto& p : mesh->mesh_data()->positions) {
                lo = runtime::Vector3::min(lo, p);
                hi = runtime::Vector3::max(hi, p);
            }
            // Left and right of the centre line (the two nozzles for a reactor).
            EXPECT_LT(lo.x, -0.2f) << "item " << i;
            EXPECT_GT(hi.x, 0.2f) << "item " << i;
            // The two sides must mirror each other: a left edge at -3 needs a right edge at 3,
            // within 0.001.
            EXPECT_NEAR(lo.x, -hi.x, 1e-3f) << "item " << i;
            return (hi - lo).magnitude();
        };
        EXPECT_LT(size(0), size(4));
    }
}

}  // namespace
