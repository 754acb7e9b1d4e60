/*
 * Plays one timed finger stroke for each case and tells from its side effects which command
 * reached the battle manager. A mostly sideways stroke should fire flares, a vertical one should
 * turn the jet, and one that is too slow or too short should do nothing. The fixture writes a jet
 * template and a small battle scene, then runs the game until the manager has its jet, because
 * both side effects are read through the manager.
 */
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "input/SwipeInput.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/input/InputState.h"
#include "weapons/WeaponController.h"

namespace {

using MAINCONTROLLER::GAME_MANAGER;
using runtime::Vector2;

const char* kJet = R"({"object": {"name": "AircraftJet_0", "tag": "Player", "components": [
    {"type": "Physics::Rigidbody", "fields": {"useGravity": false}},
    {"type": "Stratoform::AeroplaneController"},
    {"type": "Armament::WeaponController"}]}})";

const char* kBattle = R"({"objects": [
  {"name": "SpawnPoint", "transform": {"position": [0, 100, 0]}},
  {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER",
    "fields": {"spawnpoint": "@/SpawnPoint"}}]},
  {"name": "Swipe", "components": [{"type": "MAINCONTROLLER::SwipeInput",
    "fields": {"gamemanager": "@/GameManager#MAINCONTROLLER::GAME_MANAGER"}}]}]})";

struct Swipe {
    const char* name;
    int width, height;
    Vector2 from, to;
    int hundredths;  // seconds the finger stays down, in steps of 0.01 s
    const char* expected;
};

class SwipeInputTest : public rt_test::RuntimeTest, public ::testing::WithParamInterface<Swipe> {
  protected:
    // Registered in the constructor, so the types are known before SetUp starts the game and loads
    // templates that name them.
    SwipeInputTest() { game::register_types(registry); }
    void SetUp() override {
        RuntimeTest::SetUp();
        assets.write("resources/PlayerVehicles/AircraftJet_0.json", kJet);
        assets.write("scenes/Battle.json", kBattle);
        assets.scenes({"Battle"});
        start_game();
        engine->load_scene_now("Battle");
        engine->run_frames(60, 0.01f);  // the jet is in and the start-up routine done
    }
};

TEST_P(SwipeInputTest, AQuickLongEnoughSwipeCommandsTheBattleManager) {
    const Swipe& s = GetParam();
    auto& input = engine->service<runtime::InputState>();
    input.set_screen_size(s.width, s.height);
    auto& gm = *engine->find("GameManager")->get_component<GAME_MANAGER>();
    ASSERT_TRUE(gm.controllerwp);
    // Set high enough for a drop of more than 30, the sign of a turn, to show.
    gm.actualpower = 100.0f;
    const float power = gm.actualpower;

    input.touch_down(0, s.from);
    engine->step(0.01f);
    // The step after touch_down counts as the first hundredth, so a value of 20 gives 19 moves and
    // 0.20 s on the screen. The end point itself arrives with touch_up, and a value of 1 skips the
    // loop altogether.
    for (int i = 1; i < s.hundredths; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(s.hundredths);
        input.touch_move(0, s.from + (s.to - s.from) * k);
        engine->step(0.01f);
    }
    input.touch_up(0, s.to);
    engine->step(0.01f);
    engine->step(0.01f);

    const bool flares = gm.controllerwp->CurrentWeapon == 4;
    const bool turned = gm.actualpower < power - 30.0f;
    // No case expects "both", so a stroke that sets off the two commands together fails and says
    // so.
    const std::string got = flares ? (turned ? "both" : "flares") : (turned ? "turn" : "nothing");
    EXPECT_EQ(got, s.expected);
}

// The cases sit close to the limits: 0.50 s still counts and 0.51 s does not, and on the 1000 x
// 2000 screen 160 pixels are too few while 180 are enough. An exact diagonal, 200 by 200, goes to
// the turn.
INSTANTIATE_TEST_SUITE_P(
    Swipes, SwipeInputTest,
    ::testing::Values(Swipe{"Sideways", 1280, 720, {300, 300}, {650, 320}, 20, "flares"},
                      Swipe{"Upwards", 1280, 720, {300, 200}, {320, 550}, 20, "turn"},
                      Swipe{"Downwards", 1280, 720, {300, 550}, {300, 200}, 20, "turn"},
                      Swipe{"ExactlyDiagonal", 1280, 720, {300, 200}, {500, 400}, 20, "turn"},
                      Swipe{"HalfASecondCounts", 1280, 720, {300, 300}, {650, 300}, 50, "flares"},
                      Swipe{"LongerIsIgnored", 1280, 720, {300, 300}, {650, 300}, 51, "nothing"},
                      Swipe{"ShortIsIgnored", 1000, 2000, {300, 500}, {300, 660}, 10, "nothing"},
                      Swipe{"LongEnoughCounts", 1000, 2000, {300, 500}, {300, 680}, 10, "turn"},
                      Swipe{"ATapIsNoSwipe", 1280, 720, {640, 360}, {640, 360}, 1, "nothing"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
