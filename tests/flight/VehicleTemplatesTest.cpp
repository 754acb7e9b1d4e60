/*
 * Flies each jet template shipped with the game in a scratch scene and checks that it stays alive,
 * keeps its components wired together and logs nothing containing "Exception". The fixture makes a
 * temporary asset directory that links to the real resources, starts an engine on it and adds
 * hilly ground and a battle centre. The test then places the prey, instantiates the template and
 * lets simulated time run. Types have to be registered before the engine starts, and the engine
 * has to go before its directory does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameTypes.h"
#include "flight/AIController.h"
#include "flight/BattleCenter.h"
#include "flight/FlightSystem.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Resources.h"
#include "runtime/Template.h"
#include "runtime/physics/TerrainCollider.h"
#include "weapons/WeaponController.h"

namespace {

using runtime::GameObject;
using runtime::Quaternion;
using runtime::Vector3;

const std::filesystem::path kResources = std::filesystem::path(SKYDUEL_ASSET_DIR) / "resources";

struct VehicleCase {
    std::string path;  // resource path of the template
    std::string ownTag;
    std::string preyTag;
};

// A scratch scene beside the game's own resources, with rolling hills, a
// battle centre and one object the pilots hunt.
class VehicleTemplatesTest : public ::testing::TestWithParam<VehicleCase> {
  protected:
    void SetUp() override {
        // Skipping here leaves SetUp early and the test body is not run, but TearDown still is,
        // with engine_ null and root_ empty.
        if (!std::filesystem::exists(kResources / "Weapons" / "EnemyShell.json") ||
            !std::filesystem::exists(kResources / "Weapons" / "EnemyMissile.json") ||
            !std::filesystem::exists(kResources / "Weapons" / "AircraftExplosion.json"))
            GTEST_SKIP() << "the weapon templates under Weapons/ are not there yet";
        game::register_types(registry);
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/skyduel-vehicles-XXXXXX";
        root_ = mkdtemp(pattern);
        std::filesystem::create_directories(root_ / "scenes");
        // A link avoids copying the resources, and remove_all deletes the link itself without
        // following it into the game's files.
        std::filesystem::create_directory_symlink(kResources, root_ / "resources");
        std::ofstream(root_ / "scenes" / "scenes.json") << R"({"scenes": ["Sky"]})";
        std::ofstream(root_ / "scenes" / "Sky.json") << R"({"objects": []})";
        runtime::EngineOptions o;
        o.asset_dir = root_;
        o.registry = &registry;
        engine_ = std::make_unique<runtime::Engine>(o);
        engine_->load_scene_now("Sky");
        // A fixed seed gives each vehicle the same random sequence on every run.
        runtime::Random::init_state(3);

        GameObject& ground = engine_->create_object("Ground");
        ground.set_tag("Scene");
        // Kept inactive until the component has its size and all its heights, so that it is never
        // active half filled.
        ground.set_active(false);
        // Half of the 6000 size in x and z, which centres the ground on the origin.
        ground.transform().set_position({-3000, 0, -3000});
        auto* terrain = ground.add_component<runtime::TerrainCollider>();
        terrain->columns = 33;
        terrain->size = {6000, 150, 6000};
        // Adds 33 x 33 = 1089 samples, x running fastest, to match columns. The two waves add at
        // most 0.25 each way, so heights stay within 0 and 1; the first one is 0.5 + 0 + 0.25 =
        // 0.75.
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x)
                terrain->heights.push_back(0.5f + 0.25f * std::sin(x * 0.7f) +
                                           0.25f * std::cos(z * 0.5f));
        ground.set_active(true);

        GameObject& centre = engine_->create_object("CenterOfBattle");
        centre.transform().set_position({0, 400, 0});
        centre.add_component<Stratoform::BattleCenter>();
    }
    void TearDown() override {
        engine_.reset();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }

    // Declared before engine_, which holds its address, so that it is destroyed after the engine.
    runtime::Registry registry;
    std::filesystem::path root_;
    std::unique_ptr<runtime::Engine> engine_;
};

TEST_P(VehicleTemplatesTest, SpawnsAndFliesOnAutoPilotForThreeSeconds) {
    const VehicleCase& c = GetParam();
    // The prey exists before the jet does, 3000 units ahead of it along z and 50 higher.
    GameObject& prey = engine_->create_object("Prey");
    prey.set_tag(c.preyTag);
    prey.transform().set_position({0, 450, 2500});

    runtime::LogCapture log;
    std::shared_ptr<const runtime::Template> t;
    ASSERT_NO_THROW(t = engine_->resources().load<runtime::Template>(c.path));
    const Vector3 start(0, 400, -500);
    GameObject* jet = engine_->instantiate(*t, start, Quaternion::identity());
    ASSERT_NE(jet, nullptr);
    if (jet->tag() != c.ownTag) jet->set_tag(c.ownTag);  // as the spawners do
    // Tells after the flight whether the object still exists; the raw pointers below may be used
    // again only once that has been asserted.
    runtime::Ref<GameObject> alive(jet);

    auto* flight = jet->get_component<Stratoform::FlightSystem>();
    auto* pilot = jet->get_component<Stratoform::AIController>();
    auto* guns = jet->get_component<Armament::WeaponController>();
    ASSERT_TRUE(flight && pilot && guns);
    EXPECT_EQ(guns->WeaponLists.size(), 2u);
    EXPECT_GT(flight->HP, 0);

    engine_->run_for(3.0, 1.0f / 60.0f);
    ASSERT_TRUE(alive) << "the jet did not survive three seconds of flight";
    EXPECT_TRUE(flight->AutoPilot);
    EXPECT_EQ(flight->WeaponControl.get(), guns);
    EXPECT_GT(flight->VelocitySpeed, flight->Speed);
    // Twice Speed in three seconds asks for an average of two thirds of Speed in a straight line,
    // which leaves room for turns but fails a jet that hangs or circles on the spot.
    EXPECT_GT(Vector3::distance(jet->transform().position(), start), 2.0f * flight->Speed);
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("Exception"), std::string::npos) << line;
}

std::vector<VehicleCase> vehicles() {
    std::vector<VehicleCase> all;
    for (int k = 0; k < 9; ++k) {
        all.push_back({"EnemyVehicles/EnemyJet_" + std::to_string(k), "Enemy", "Player"});
        all.push_back({"FriendVehicles/FriendJet_" + std::to_string(k), "friend", "Enemy"});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(All, VehicleTemplatesTest, ::testing::ValuesIn(vehicles()),
                         [](const auto& info) {
                             // Test names allow only letters, digits and underscores, so the
                             // folder and its slash are cut off: "EnemyVehicles/EnemyJet_0"
                             // becomes "EnemyJet_0".
                             std::string name =
                                 info.param.path.substr(info.param.path.find('/') + 1);
                             return name;
                         });

}  // namespace
