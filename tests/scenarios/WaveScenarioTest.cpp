/*
 * The game is played headless by a bot through scenario::Sandbox, and the wave survival mode is
 * judged from the events that run reports. A test passes command-line options to play(), checks
 * the exit code, then picks events out of the returned run by type. Both tests skip when the enemy
 * jets are absent from the assets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScenarioSupport.h"

namespace {

bool enemies_exist() {
    return std::filesystem::exists(std::filesystem::path(SKYDUEL_ASSET_DIR) / "resources" /
                                   "EnemyVehicles" / "EnemyJet_0.json");
}

// Gives 0 when the run reported no wave at all, so a battle that never began fails the comparisons
// below.
int highest_wave(const scenario::Run& run) {
    int highest = 0;
    for (const auto& e : run.of_type("wave")) highest = std::max(highest, e.value("wave", 0));
    return highest;
}

// The pilot bot flies wave survival through the player's controls.
class WaveScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!enemies_exist()) GTEST_SKIP() << "the enemy jets are not in the assets yet";
    }
    scenario::Sandbox sandbox;
};

TEST_F(WaveScenario, TheBotFightsPastTheThirdWave) {
    auto run = sandbox.play("--scene 1MODES_SCENE --set mode=0 --seed 1 --bot --seconds 900");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    auto waves = run.of_type("wave");
    ASSERT_FALSE(waves.empty());
    EXPECT_EQ(waves.front()["wave"], 1);
    for (std::size_t i = 0; i < waves.size(); ++i) EXPECT_EQ(waves[i]["wave"], int(i) + 1);
    // A wave event marks a start, so seeing wave 4 is the proof that wave 3 was cleared.
    EXPECT_GE(highest_wave(run), 4) << "the bot did not survive wave 3";
    EXPECT_FALSE(run.of_type("kill").empty());
}

TEST_F(WaveScenario, AnInvulnerableBotReachesGameOverAfterWaveTwenty) {
    auto run = sandbox.play(
        "--scene 1MODES_SCENE --set mode=0 --seed 1 --bot --invulnerable --seconds 14400");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    EXPECT_EQ(highest_wave(run), 20);
    // Together with the highest wave of 20, the count rules out a skipped or repeated start.
    EXPECT_EQ(run.of_type("wave").size(), 20u);
    auto over = run.of_type("gameover");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_GT(over[0].value("t", 0.0), run.of_type("wave").back().value("t", 0.0));
    // The bot ends the run shortly after the results show.
    EXPECT_EQ(run.of_type("end").at(0)["reason"], "quit");
}

}  // namespace
