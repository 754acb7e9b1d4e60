/*
 * Flies the player's jet inside the test process, with no separate game program. The fixture
 * stores the mode and aircraft, loads the battle scene into an Engine and keeps a reference to the
 * jet. A test then alternates between setting the stick and advancing game time, and reads the
 * jet's position, angles and speed or the engine's recorded events. The jet reference turns false
 * once the jet is gone, so tests check it before reading from the jet after a long flight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "flight/AeroplaneController.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/input/InputState.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/OnlineServices.h"
#include "runtime/ui/InterfaceTypes.h"

namespace {

using runtime::Engine;
using runtime::GameObject;
using runtime::Vector3;

// The player's jet in the battle scene, flown through the same stick axes a
// player uses.
class FlightScenario : public ::testing::Test {
  protected:
    // The order matters: the stored mode and aircraft must be in place before the scene loads, and
    // recording is on by then so that events from the first frame are kept.
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name of
        // the folder it creates.
        char pattern[] = "/tmp/skyduel-flight-XXXXXX";
        data_ = mkdtemp(pattern);
        setenv("SKYDUEL_DATA_DIR", data_.c_str(), 1);
        runtime::OnlineServices::set_embedded_backend(nullptr);  // fly offline
        game::register_types(registry);
        store_ = std::make_unique<runtime::KeyValueStore>(data_ / "store.db");
        store_->set_int("mode", 0);
        store_->set_int("Selectedaircraft", aircraft_);
        runtime::EngineOptions options;
        options.registry = &registry;
        engine_ = std::make_unique<Engine>(options);
        engine_->events().set_recording(true);
        engine_->set_store(store_.get());
        runtime::start_interface_services(*engine_);
        engine_->load_scene_now("1MODES_SCENE");
        engine_->step(1.0f / 60.0f);
        // These runs judge the flight alone: the battle manager has switched
        // the waves on; switch them off before any enemy arrives.
        if (GameObject* waves = engine_->find("Modes/Waves")) waves->set_active(false);
        jet_ = MAINCONTROLLER::GAME_MANAGER::instance->player;
        // A fatal failure here makes GoogleTest skip the test body, so tests can use the jet at
        // once.
        ASSERT_TRUE(jet_);
    }
    void TearDown() override {
        // The engine goes first, as it was given a bare pointer to the store and works on files in
        // the folder removed below.
        engine_.reset();
        unsetenv("SKYDUEL_DATA_DIR");
        std::filesystem::remove_all(data_);
    }
    // Sets both axes on each call, so a zero centres that axis. Negative vertical pulls the nose
    // up, positive horizontal banks right.
    void stick(float horizontal, float vertical) {
        auto& input = engine_->service<runtime::InputState>();
        input.set_device_axis("Horizontal", horizontal);
        input.set_device_axis("Vertical", vertical);
    }
    void fly(double seconds) { engine_->run_for(seconds, 1.0f / 60.0f); }
    float altitude() const { return jet_->transform().position().y; }
    // Turns the 0 to 360 degree angle into a signed one around level: 330 becomes -30, while 30
    // stays 30. Without this a slight right bank would read as nearly 360 and fail the
    // level-flight limits.
    float bank() const {
        float z = jet_->transform().euler_angles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
    float heading() const { return jet_->transform().euler_angles().y; }
    float speed() const {
        return jet_->get_component<Stratoform::AeroplaneController>()->ForwardSpeed;
    }

    runtime::Registry registry;
    std::filesystem::path data_;
    std::unique_ptr<runtime::KeyValueStore> store_;
    std::unique_ptr<Engine> engine_;
    runtime::Ref<GameObject> jet_;
    // Read by SetUp to choose the jet, so a derived fixture must set it before calling the base
    // SetUp. The default gives AircraftJet_0, the name the crash test expects.
    int aircraft_ = 0;
};

// Every jet of the hangar flies hands-off without falling out of the sky.
class EveryJet : public FlightScenario, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        aircraft_ = GetParam();
        FlightScenario::SetUp();
    }
};

TEST_P(EveryJet, FliesLevelHandsOff) {
    EXPECT_EQ(jet_->name(), "AircraftJet_" + std::to_string(GetParam()));
    EXPECT_NE(jet_->find_child("Model"), nullptr);
    float start = altitude();
    fly(10.0);
    ASSERT_TRUE(jet_);
    EXPECT_GT(speed(), 80.0f);
    EXPECT_NEAR(altitude(), start, 120.0f);
    EXPECT_LT(std::abs(bank()), 5.0f);
}

// The end of Range is exclusive, so this runs jets 0 to 8.
INSTANTIATE_TEST_SUITE_P(Aircraft, EveryJet, ::testing::Range(0, 9), [](const auto& info) {
    return "AircraftJet_" + std::to_string(info.param);
});

TEST_F(FlightScenario, HandsOffTheJetHoldsLevelFlightForThirtySeconds) {
    float start = altitude();
    float lowest = start, highest = start;
    // Samples once a second, after checking that the jet still exists, because altitude() and
    // bank() read through it. The extremes are kept so that a dip followed by a recovery still
    // counts.
    for (int s = 0; s < 30; ++s) {
        fly(1.0);
        ASSERT_TRUE(jet_) << "lost the jet after " << s << " s";
        lowest = std::min(lowest, altitude());
        highest = std::max(highest, altitude());
        EXPECT_LT(std::abs(bank()), 5.0f) << "at " << s << " s";
    }
    EXPECT_GT(speed(), 80.0f);
    EXPECT_GT(lowest, start - 80.0f);
    EXPECT_LT(highest, start + 150.0f);
}

TEST_F(FlightScenario, TheStickClimbsBanksAndTurns) {
    fly(8.0);  // up to speed
    float before = altitude();
    stick(0.0f, -0.6f);  // pull back
    fly(4.0);
    EXPECT_GT(altitude(), before + 30.0f);

    // Centres the stick for four seconds so that the climb is over before the starting heading is
    // taken.
    stick(0.0f, 0.0f);
    fly(4.0);
    float heading_before = heading();
    stick(0.6f, 0.0f);  // bank right: 48 degrees commanded
    fly(3.0);
    // Right stick: right wing down (a negative angle about the nose axis).
    EXPECT_LT(bank(), -25.0f);
    fly(5.0);
    // Gives the shortest signed turn across north: from 350 to 20 degrees, -330 + 540 = 210, and
    // 210 - 180 = 30. Adding 540 keeps the value given to fmod positive. A right turn of more than
    // 180 degrees would come out negative.
    float turned = std::fmod(heading() - heading_before + 540.0f, 360.0f) - 180.0f;
    EXPECT_GT(turned, 20.0f);  // and the nose swings right
}

TEST_F(FlightScenario, DivingIntoTheGroundIsReportedAsACrash) {
    fly(2.0);
    stick(0.0f, 1.0f);  // stick forward: nose down
    // Flies in one-second pieces and stops as soon as the jet is gone, with 40 seconds as the
    // limit. The message below calls altitude() only if the assertion fails, which is when the jet
    // still exists.
    for (int s = 0; s < 40 && jet_; ++s) fly(1.0);
    ASSERT_FALSE(jet_) << "the jet is still flying at " << altitude();
    auto crashes = engine_->events().recorded_of_type("crash");
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0]["object"], "AircraftJet_0");
    // One impact must log both a crash and a kill for the same jet, each exactly once.
    auto kills = engine_->events().recorded_of_type("kill");
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0]["object"], "AircraftJet_0");
    // One life in wave survival: the crash ends the battle.
    EXPECT_EQ(engine_->events().recorded_of_type("gameover").size(), 1u);
}

}  // namespace
