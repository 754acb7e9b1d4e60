#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ScenarioSupport.h"

namespace {

int kills_of(const scenario::Run& run, const std::string& tag) {
    int n = 0;
    for (const auto& e : run.of_type("kill")) n += e.value("tag", "") == tag;
    return n;
}

// The pilot bot fights both dogfights to their end: a side's third kill or
// the countdown, with the score the kills of the event log add up to.
class DogfightScenario : public ::testing::TestWithParam<int> {
  protected:
    scenario::Sandbox sandbox;
};

TEST_P(DogfightScenario, TheBotPlaysTheDogfightToItsEnd) {
    const int mode = GetParam();
    auto run = sandbox.play("--scene 1MODES_SCENE --set mode=" + std::to_string(mode) +
                            " --seed 3 --bot --seconds 120");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    auto over = run.of_type("gameover");
    ASSERT_EQ(over.size(), 1u);
    const int team = over[0]["teamkill"], enemy = over[0]["enemykill"];
    EXPECT_EQ(over[0]["mode"], mode);
    EXPECT_EQ(team, kills_of(run, "Enemy"));
    EXPECT_EQ(enemy, kills_of(run, "Player") + kills_of(run, "friend"));
    const double t = over[0]["t"];
    EXPECT_TRUE(team == 3 || enemy == 3 || std::abs(t - 60.0) < 0.1)
        << team << " to " << enemy << " at " << t << " s";
    EXPECT_GE(team, 1) << "the bot shot nothing down";
    EXPECT_EQ(run.of_type("end").at(0)["reason"], "quit");
}

INSTANTIATE_TEST_SUITE_P(Modes, DogfightScenario, ::testing::Values(1, 2), [](const auto& info) {
    return info.param == 1 ? "OneVersusOne" : "TwoVersusTwo";
});

}  // namespace
