#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ScenarioSupport.h"

namespace {

// How the pilot bot plays a mission to a win: the seed and whether its jet
// is invulnerable. It is, in every case here: whether the mortal bot
// survives a mission's flak and fighters turns on the last bits of its
// flight, which differ between compilers and optimisation levels, while
// what is checked here, that every mission can be won in bounded time
// through its own goal, does not.
struct MissionCase {
    const char* scene;
    const char* mission;
    int seed;
    bool invulnerable;
};

constexpr double kBound = 1200.0;  // simulated seconds

class MissionScenario : public ::testing::TestWithParam<MissionCase> {
  protected:
    scenario::Sandbox sandbox;
};

TEST_P(MissionScenario, TheBotWinsTheMissionWithinTheBound) {
    const MissionCase& c = GetParam();
    auto run =
        sandbox.play(std::string("--scene ") + c.scene + " --seed " + std::to_string(c.seed) +
                     " --bot" + (c.invulnerable ? " --invulnerable" : "") + " --seconds " +
                     std::to_string(static_cast<int>(kBound)));
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    auto outcome = run.of_type("mission");
    ASSERT_EQ(outcome.size(), 1u) << c.scene << " did not end within " << kBound << " s";
    EXPECT_EQ(outcome[0]["mission"], c.mission);
    EXPECT_EQ(outcome[0]["result"], "won");
    auto over = run.of_type("gameover");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0]["mode"], 3);
    EXPECT_GT(over[0]["t"].get<double>(), 24.0) << "won after the briefing";
    EXPECT_EQ(run.of_type("end").at(0)["reason"], "quit");
    for (const auto& kill : run.of_type("kill")) EXPECT_NE(kill["tag"], "Player");
}

INSTANTIATE_TEST_SUITE_P(Missions, MissionScenario,
                         ::testing::Values(MissionCase{"MISSION_01", "Missionone", 1, true},
                                           MissionCase{"MISSION_02", "Missiontwo", 1, true},
                                           MissionCase{"MISSION_03", "Missionthree", 1, true},
                                           MissionCase{"MISSION_04", "Missionfour", 3, true},
                                           MissionCase{"MISSION_05", "Missionfive", 1, true},
                                           MissionCase{"MISSION_06", "Missionsix", 1, true},
                                           MissionCase{"MISSION_07", "Missionseven", 3, true},
                                           MissionCase{"MISSION_08", "Missioneight", 3, true},
                                           MissionCase{"MISSION_09", "Missionnine", 1, true},
                                           MissionCase{"MISSION_10", "Missionten", 1, true}),
                         [](const auto& info) { return std::string(info.param.mission); });

// The player's death during the briefing loses the mission at once.
TEST(MissionScenarioLoss, ThePlayersDeathDuringTheBriefingLosesTheMission) {
    scenario::Sandbox sandbox;
    const auto script = sandbox.path("script.json");
    std::ofstream(script) << R"({"actions": [
      {"at": 5.0, "do": "call", "object": "/AircraftJet_0", "component": "Armament::DamageManager",
       "operation": "ApplyDamage", "argument": 1000}]})";
    auto run =
        sandbox.play("--scene MISSION_01 --bot --seconds 40 --script '" + script.string() + "'");
    ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
    auto outcome = run.of_type("mission");
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0]["result"], "lost");
    EXPECT_NEAR(outcome[0]["t"].get<double>(), 5.0, 0.1);
    ASSERT_EQ(run.of_type("gameover").size(), 1u);
    EXPECT_EQ(run.of_type("end").at(0)["reason"], "quit") << "the run ends soon after the loss";
}

}  // namespace
