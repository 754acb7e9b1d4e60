/*
 * Flies the bot in the loaded battle scene and checks that it stays high with nothing to chase,
 * turns onto a target placed behind it, and that the jet loses no HP while the invulnerability
 * system runs. The fixture gives the bot to the engine as a system, so the tests steer nothing:
 * they step the engine, then read the jet's transform and trigger_held(). Each test gets its own
 * data folder, store and engine, and the bot has to leave the engine before the engine is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "bot/PilotBot.h"
#include "bot/PlayerInvulnerability.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/physics/Physics.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/OnlineServices.h"
#include "runtime/ui/InterfaceTypes.h"
#include "weapons/DamageManager.h"

namespace {

using runtime::Engine;
using runtime::GameObject;
using runtime::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// The bot in the real battle scene with its mode managers switched off: no
// wave spawns and no countdown ends the battle.
class PilotBotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/skyduel-bot-XXXXXX";
        data_ = mkdtemp(pattern);
        setenv("SKYDUEL_DATA_DIR", data_.c_str(), 1);
        runtime::OnlineServices::set_embedded_backend(nullptr);
        game::register_types(registry);
        store_ = std::make_unique<runtime::KeyValueStore>(data_ / "store.db");
        store_->set_int("mode", 0);
        runtime::EngineOptions options;
        options.registry = &registry;
        engine_ = std::make_unique<Engine>(options);
        engine_->set_store(store_.get());
        runtime::start_interface_services(*engine_);
        engine_->add_system(&bot_);
        engine_->load_scene_now("1MODES_SCENE");
        engine_->find("/Modes")->set_active(false);
        // One frame runs before the enemies are cleared, so that any tagged during that frame go
        // too.
        engine_->step(kFrame);
        // Whatever targets the scene carries, the only enemy is the one a test places.
        for (GameObject* o : engine_->find_all_with_tag("Enemy")) engine_->destroy_immediate(o);
        jet_ = engine_->find_with_tag("Player");
        ASSERT_TRUE(jet_);
    }
    void TearDown() override {
        if (engine_) engine_->remove_system(&bot_);
        engine_.reset();
        unsetenv("SKYDUEL_DATA_DIR");
        std::filesystem::remove_all(data_);
    }
    // Takes the first hit tagged "Scene", so other colliders below the jet are passed over. With
    // no such hit within 5000 units it falls back to the height above zero.
    float clearance() const {
        runtime::RaycastHit hit;
        Vector3 p = jet_->transform().position();
        std::vector<runtime::RaycastHit> hits;
        runtime::Physics::raycast_all(p, Vector3::down(), hits, 5000.0f, true);
        for (const auto& h : hits)
            if (h.game_object() && h.game_object()->compare_tag("Scene")) return h.distance;
        return p.y;
    }

    runtime::Registry registry;
    game::PilotBot bot_;
    std::filesystem::path data_;
    std::unique_ptr<runtime::KeyValueStore> store_;
    // Declared after the registry, bot and store it holds pointers to, so it is destroyed before
    // them.
    std::unique_ptr<Engine> engine_;
    runtime::Ref<GameObject> jet_;
};

TEST_F(PilotBotTest, WithNoEnemyItCruisesForTwoMinutesWithoutTouchingTheGround) {
    float lowest = clearance();
    for (int s = 0; s < 120; ++s) {
        engine_->run_for(1.0, kFrame);
        ASSERT_TRUE(jet_) << "the jet was lost after " << s << " s";
        lowest = std::min(lowest, clearance());
    }
    EXPECT_GT(lowest, 40.0f);
    EXPECT_FALSE(bot_.trigger_held());
}

TEST_F(PilotBotTest, TurnsOntoAnEnemyBehindItAndHoldsTheTriggerWhenTheNoseIsOnIt) {
    engine_->run_for(10.0, kFrame);  // well inside the battle area
    GameObject& enemy = engine_->create_object("Target");
    enemy.set_tag("Enemy");
    // Behind and to the right of the jet, at its height.
    Vector3 p = jet_->transform().position();
    // 800 back and 400 to the right puts the target about 153 degrees off the nose (180 -
    // atan(400/800)), well over the 120 checked below.
    enemy.transform().set_position(p - jet_->transform().forward() * 800.0f +
                                   jet_->transform().right() * 400.0f);
    auto off_nose = [&] {
        Vector3 to = (enemy.transform().position() - jet_->transform().position()).normalized();
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
        // hence the clamp.
        return std::acos(std::clamp(Vector3::dot(to, jet_->transform().forward()), -1.0f, 1.0f)) *
               57.2958f;
    };
    EXPECT_GT(off_nose(), 120.0f);
    bool fired = false;
    // At most 2400 frames, 40 simulated seconds. The loop ends on the first frame with the trigger
    // held, so the angle below is measured at that moment.
    for (int f = 0; f < 60 * 40 && !fired; ++f) {
        engine_->step(kFrame);
        ASSERT_TRUE(jet_);
        fired = bot_.trigger_held();
    }
    EXPECT_TRUE(fired) << "the nose never came onto the target";
    EXPECT_LT(off_nose(), game::PilotBot::Settings{}.fire_cone_degrees + 1.0f);
}

TEST_F(PilotBotTest, InvulnerabilityCoversTheJetTaggedPlayer) {
    game::PlayerInvulnerability shield;
    engine_->add_system(&shield);
    auto* holder = jet_->get_component<Armament::DamageManager>();
    if (!holder) {
        // The shield is a local, so it must leave the engine on this path as well: GTEST_SKIP
        // returns from the test.
        engine_->remove_system(&shield);
        GTEST_SKIP() << "the player's jet has no damage holder yet";
    }
    engine_->step(kFrame);
    EXPECT_TRUE(holder->Invulnerable);
    int hp = holder->HP;
    jet_->send_message("ApplyDamage", 1000);
    EXPECT_EQ(holder->HP, hp);
    engine_->remove_system(&shield);
}

}  // namespace
