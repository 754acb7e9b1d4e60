/*
 * Drives a battle of waves and checks which wave object is shown, the start and end banners, the
 * counter text and the end of the battle after wave 20. The wave objects hold nothing that could
 * finish a wave, so the tests end each one themselves by calling waveended and step the engine in
 * between. The fixture's battle function builds and loads the scene, steps one frame and returns
 * the manager. The last test repeats one wave change at each position of the counter's refresh
 * cycle.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "modes/wave_manager.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/ui/InterfaceTypes.h"
#include "runtime/ui/Text.h"

namespace {

using MAINCONTROLLER::wave_manager;
using runtime::Engine;
using runtime::GameObject;

const char* kJet = R"({"object": {"name": "AircraftJet_0", "tag": "Player",
  "components": [{"type": "Physics::Rigidbody", "fields": {"useGravity": false}}]}})";

// A battle manager, banners, a counter and 21 plain wave objects (the last
// one a trap: it must never be shown).
std::string battle_scene(bool waves_active) {
    std::string waves, list;
    // Builds two lists in step, the wave objects and the references to them, so that W1 is the
    // first entry of the manager's list and W21 the last.
    for (int k = 1; k <= 21; ++k) {
        waves += std::string(k > 1 ? "," : "") + "{\"name\": \"W" + std::to_string(k) +
                 "\", \"active\": false}";
        list += std::string(k > 1 ? "," : "") + "\"@/Modes/Waves/W" + std::to_string(k) + "\"";
    }
    return R"({"objects": [
      {"name": "SpawnPoint", "transform": {"position": [0, 400, 0]}},
      {"name": "HUD", "children": [{"name": "Start", "active": false}, {"name": "End", "active": false},
                                   {"name": "Counter", "components": [{"type": "UI::Text"}]}]},
      {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER",
        "fields": {"spawnpoint": "@/SpawnPoint"}}]},
      {"name": "Modes", "children": [{"name": "Waves", "active": )" +
           std::string(waves_active ? "true" : "false") +
           R"(, "components": [{"type": "MAINCONTROLLER::wave_manager", "fields": {
          "gamemanager": "@/GameManager#MAINCONTROLLER::GAME_MANAGER",
          "wavestarting": "@/HUD/Start", "waveending": "@/HUD/End",
          "wavenumber": "@/HUD/Counter#UI::Text", "wave": [)" +
           list + "]}}], \"children\": [" + waves + "]}]}]}";
}

class WaveManagerTest : public rt_test::RuntimeTest {
  protected:
    // Passing false leaves the parent object inactive: the manager component exists and can be
    // called, but its own start has not run.
    wave_manager& battle(bool waves_active = true) {
        game::register_types(registry);
        assets.write("resources/PlayerVehicles/AircraftJet_0.json", kJet);
        assets.write("scenes/1MODES_SCENE.json", battle_scene(waves_active));
        assets.scenes({"1MODES_SCENE"});
        start_game([](runtime::KeyValueStore& s) { s.set_int("mode", 0); });
        engine->load_scene_now("1MODES_SCENE");
        engine->step(kFrame);
        return *waves_object()->get_component<wave_manager>();
    }
    // Goes through the parent because a search from the engine skips inactive objects, and one
    // test needs this object while it is switched off.
    GameObject* waves_object() const { return engine->find("/Modes")->find_child("Waves"); }
    bool shown(int k) const {
        GameObject* w = waves_object()->find_child("W" + std::to_string(k));
        return w && w->active_self();
    }
    // A hidden banner is not found by the engine's search, so being found means being visible.
    bool banner(const char* name) const {
        return engine->find(std::string("/HUD/") + name) != nullptr;
    }
    std::string counter() const {
        return engine->find("/HUD/Counter")->get_component<runtime::Text>()->text;
    }
    // Takes at most four steps. The phase must be from 0 to 4, as any other value would never be
    // matched and the loop would not end.
    void step_to_phase(int phase) {
        while (static_cast<int>(engine->time_state().frame_count % 5) != phase)
            engine->step(kFrame);
    }

    static constexpr float kFrame = 0.05f;
};

TEST_F(WaveManagerTest, AWaveEndBeforeAnyWaveStartedDoesNothing) {
    wave_manager& waves = battle(false);  // not switched on yet: it has not run
    waves.waveended();
    engine->run_for(2.0, kFrame);
    EXPECT_EQ(waves.tester, 0);
    EXPECT_FALSE(banner("End"));
    EXPECT_TRUE(engine->events().recorded_of_type("wave").empty());
    EXPECT_TRUE(engine->events().recorded_of_type("gameover").empty());

    // The early call must leave no trace: once switched on, the manager begins with wave 1 as
    // usual. Its tester field runs one ahead of the wave shown, so it is 2 here.
    waves_object()->set_active(true);
    engine->step(kFrame);
    EXPECT_EQ(waves.tester, 2);
    EXPECT_TRUE(shown(1));
}

TEST_F(WaveManagerTest, BannersFollowEachWaveAndTheStartBannerComesOneSecondLate) {
    wave_manager& waves = battle();
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(banner("Start"));
    // The extra 0.1 s, two frames, keeps the check clear of the moment the banner is due.
    engine->run_for(1.1, kFrame);
    EXPECT_TRUE(banner("Start"));
    engine->run_for(2.0, kFrame);
    EXPECT_FALSE(banner("Start"));

    waves.waveended();
    // No frame runs between the call and these checks, so the end banner and the change of wave
    // object must happen inside the call itself.
    EXPECT_TRUE(banner("End"));
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(shown(2));
    engine->run_for(1.1, kFrame);
    EXPECT_FALSE(banner("End"));
    EXPECT_TRUE(banner("Start"));
}

TEST_F(WaveManagerTest, EndsTheBattleAfterWaveTwentyWithoutShowingATwentyFirst) {
    wave_manager& waves = battle();
    auto* gm = engine->find("GameManager")->get_component<MAINCONTROLLER::GAME_MANAGER>();
    for (int k = 1; k <= 20; ++k) {
        // Stops at the first wrong wave, because every later round depends on this one being
        // shown.
        ASSERT_TRUE(shown(k)) << "wave " << k;
        EXPECT_EQ(waves.tester, k + 1);
        EXPECT_FALSE(gm->gameover_started());
        engine->step(kFrame);
        waves.waveended();
        EXPECT_FALSE(shown(k));
    }
    // Gives a wave 21 or a second game over time to appear before the checks below rule them out.
    engine->run_for(1.0, kFrame);
    EXPECT_FALSE(shown(21));
    EXPECT_TRUE(gm->gameover_started());
    EXPECT_EQ(engine->events().recorded_of_type("gameover").size(), 1u);
    auto started = engine->events().recorded_of_type("wave");
    ASSERT_EQ(started.size(), 20u);
    EXPECT_EQ(started.back()["wave"], 20);
    EXPECT_EQ(waves.wavenumbertester, 20);  // the wave reached
    EXPECT_EQ(counter(), "Wave20");
}

class CounterLag : public WaveManagerTest, public ::testing::WithParamInterface<int> {};

// The counter is refreshed on frames divisible by 5: it shows the new wave
// after 0 to 4 frames, depending on where in that cycle the wave changes.
TEST_P(CounterLag, TheCounterShowsWave3WithinFourFrames) {
    wave_manager& waves = battle();
    waves.waveended();  // wave 2
    // Five frames cover a whole refresh cycle, so the counter has caught up with wave 2 whatever
    // the phase was.
    engine->run_frames(5, kFrame);
    EXPECT_EQ(counter(), "Wave2");
    step_to_phase(GetParam());
    waves.waveended();  // wave 3 starts before this frame runs
    // The number of frames that still show the old text. Phase 0 refreshes on the very next frame,
    // so the lag is 0; phase 1 waits 4 frames and phase 4 waits 1.
    const int lag = (5 - GetParam()) % 5;
    for (int f = 0; f < lag; ++f) {
        engine->step(kFrame);
        EXPECT_EQ(counter(), "Wave2") << "frame " << f;
        EXPECT_EQ(waves.wavenumbertester, 2);
    }
    engine->step(kFrame);
    EXPECT_EQ(counter(), "Wave3");
    EXPECT_EQ(waves.wavenumbertester, 3);
}

// Range leaves out its upper end, so the phases are 0 to 4. The name function makes a failure
// readable, as in FrameCountMod5Is3.
INSTANTIATE_TEST_SUITE_P(FramePhases, CounterLag, ::testing::Range(0, 5), [](const auto& info) {
    return "FrameCountMod5Is" + std::to_string(info.param);
});

}  // namespace
